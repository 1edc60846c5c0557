#pragma once

#include "Quillary/Screens/TagsFilterViewModel.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/UI/Appearance.h"

#include <QAbstractButton>
#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class QHBoxLayout;
class QScrollArea;

namespace quillary {

// One chip of the tag strip: the tag symbol and the tag's name on a capsule.
class TagChip : public QAbstractButton
{
    Q_OBJECT
public:
    struct Colors
    {
        QColor icon;
        QColor text;
        QColor fill;
    };
    // The chip's colours, chosen or not, in the light or dark appearance.
    static Colors colorsFor(bool chosen, platform::ColorScheme scheme);

    TagChip(const QString &tag, QWidget *parent = nullptr);

    const QString &tag() const { return m_tag; }
    bool isChosen() const { return m_chosen; }
    void setChosen(bool chosen);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_tag;
    bool m_chosen = false;
};

// The strip of tag chips above the snippets list: one chip per tag of the library, in the tags'
// order; a click chooses or drops the tag in the library's filter. Hidden while the library has
// no tags.
class TagsFilterView : public QWidget
{
    Q_OBJECT
public:
    explicit TagsFilterView(std::unique_ptr<TagsFilterViewModel> viewModel,
                            QWidget *parent = nullptr);
    ~TagsFilterView() override;

    TagsFilterViewModel &viewModel() const { return *m_viewModel; }
    // The chip of the tag, or none.
    TagChip *chip(const QString &tag) const;
    QList<TagChip *> chips() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void rebuild(const QStringList &tags);
    void markChosen();
    void applyColors();

    std::unique_ptr<TagsFilterViewModel> m_viewModel;
    std::vector<platform::Cancellable> m_subscriptions;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_strip = nullptr;
    QHBoxLayout *m_chips = nullptr;
    std::optional<QStringList> m_shownTags;
    QList<TagChip *> m_chipList;
};

} // namespace quillary
