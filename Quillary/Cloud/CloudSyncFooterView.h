#pragma once

#include <QWidget>

class QLabel;

namespace quillary {

// A footer for lists whose content comes with the cloud sync: one centred, wrapping line of
// secondary text ("collections.noSnippets") on the list background, 16 points from every edge.
class CloudSyncFooterView : public QWidget
{
    Q_OBJECT
public:
    explicit CloudSyncFooterView(QWidget *parent = nullptr);

    QLabel *label() const { return m_label; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyColors();

    QLabel *m_label = nullptr;
};

} // namespace quillary
