#pragma once

#include "Quillary/Screens/RoundedCell.h"
#include "Quillary/Screens/ValueTableViewCell.h"

#include <functional>

class QLabel;

namespace quillary {

class ExpandableCodeTextView;
class SharedSettingsRepositoryProtocol;
class SymbolButton;

// The template row: a title and the code editor at a fixed height, with a button on the card's
// top-right corner that asks the owner to open the editor over the screen.
class TextViewTableViewCell : public RoundedCell, public ValueTableViewCell
{
    Q_OBJECT
public:
    static constexpr int editorHeight = 280;
    static constexpr qreal defaultFontSize = 13;
    static constexpr qreal minimumFontSize = 9;
    static constexpr qreal maximumFontSize = 30;

    // The editor's font size is the shared setting "editor-font-size".
    explicit TextViewTableViewCell(const SharedSettingsRepositoryProtocol &settings,
                                   QWidget *parent = nullptr);

    // The stored size; absent or not a number: 13. Out of the settings screen's range it is held
    // inside it, so the template never shows at a size nobody can read or chose.
    static qreal editorFontSize(const SharedSettingsRepositoryProtocol &settings);

    ExpandableCodeTextView *textView() const { return m_textView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    SymbolButton *expandButton() const { return m_expandButton; }

    // The language setValue() loads the text with; "plaintext" at first.
    QString language() const { return m_language; }
    void setLanguage(const QString &language) { m_language = language; }

    std::function<void()> expandDidTap() const { return m_expandDidTap; }
    void setExpandDidTap(std::function<void()> action) { m_expandDidTap = std::move(action); }
    // Reaches the open copy of the editor too.
    void setOnInsertPlaceholder(std::function<void()> action);

    // The editor's text, the open copy's while it is open. Nothing when rich text cannot be given
    // in its stored form: the template must not be saved then.
    std::optional<QString> value() const override;
    // Loads the text with the cell's language (the open copy's while it is open).
    void setValue(const QString &value) override;

    // The expand button's action: runs expandDidTap when it is set.
    void buttonDidTap();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeExpandButton();

    std::function<void()> m_expandDidTap;
    QString m_language = QStringLiteral("plaintext");
    ExpandableCodeTextView *m_textView = nullptr;
    QLabel *m_titleLabel = nullptr;
    SymbolButton *m_expandButton = nullptr;
};

} // namespace quillary
