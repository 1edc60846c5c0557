#pragma once

#include "Quillary/Foundation/ModalProgressViewSize.h"

#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;

namespace platform {
class ActivityIndicator;
}

namespace quillary {

// The progress overlay: a dimmed layer over the whole window with a card holding the title, the
// loader animation and, when a cancel callback is given, a cancel button. It fades in when shown.
class ModalProgressView : public QWidget
{
    Q_OBJECT
public:
    struct Metrics
    {
        int cornerRadius;
        int extraPadding;
        int verticalOffset;
        int animationSide;
        // 0 for the default font.
        int titlePixelSize;
        int spaceAboveCancel;
    };
    static Metrics metrics(ModalProgressViewSize size);
    static constexpr int fadeInMilliseconds = 250;

    ModalProgressView(const QString &title, ModalProgressViewSize size,
                      std::function<void()> onCancel, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    ModalProgressViewSize size() const { return m_size; }
    QFrame *card() const { return m_card; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyAppearance();
    void placeCard();

    QString m_title;
    ModalProgressViewSize m_size;
    std::function<void()> m_onCancel;
    QFrame *m_card = nullptr;
    QLabel *m_titleLabel = nullptr;
    platform::ActivityIndicator *m_animation = nullptr;
    QPushButton *m_cancelButton = nullptr;
    bool m_fadedIn = false;
};

} // namespace quillary
