#pragma once

#include "Quillary/EditorViews/CodeTextView.h"
#include "Quillary/EditorViews/LiveForm.h"

#include <memory>

namespace quillary {

// The read-only template of the details screen. With the live form on, every token is shown as
// a chip instead of a pill; the template itself is unchanged: text() gives it back and a copied
// selection holds its characters.
class PreviewCodeTextView : public CodeTextView
{
    Q_OBJECT
public:
    explicit PreviewCodeTextView(qreal fontSize, QWidget *parent = nullptr);
    ~PreviewCodeTextView() override;

    bool isLiveFormEnabled() const { return m_liveFormEnabled; }
    // Turns the live form on for good; a second call does nothing.
    void enableLiveForm();
    // Rebuilds the chips for the current text; nothing while the live form is off.
    void refreshLiveForm();
    const LiveForm *liveForm() const { return m_liveForm.get(); }

    std::optional<QString> text() const override;
    void setText(const QString &text) override;
    void setText(const QString &text, const std::optional<QString> &language) override;
    void setLanguage(const std::optional<QString> &language) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Runs a change of the inherited view on the template's own characters, then shows the chips
    // again. Nested changes show them once, at the end.
    template<typename Change>
    void onTemplate(Change change);

    bool m_liveFormEnabled = false;
    int m_changing = 0;
    std::optional<QString> m_template;
    std::unique_ptr<LiveForm> m_liveForm;
};

} // namespace quillary
