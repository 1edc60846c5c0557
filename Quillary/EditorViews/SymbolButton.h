#pragma once

#include <QAbstractButton>
#include <QMargins>
#include <QString>

namespace quillary {

class ColorAsset;

// A borderless button showing one drawn symbol in a named colour, with room around the symbol
// (the content insets) so it can sit on a view's corner and still be easy to hit. The colour is
// read at every paint, so the button follows the light or dark appearance.
class SymbolButton : public QAbstractButton
{
    Q_OBJECT
public:
    SymbolButton(QString symbolName, int symbolSize, QMargins contentInsets,
                 const ColorAsset &color, QWidget *parent = nullptr);

    QString symbolName() const { return m_symbolName; }
    // The symbol's type size; its drawn box is glyphSide() square.
    int symbolSize() const { return m_symbolSize; }
    int glyphSide() const;
    QMargins contentInsets() const { return m_contentInsets; }
    QColor color() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_symbolName;
    int m_symbolSize;
    QMargins m_contentInsets;
    const ColorAsset &m_color;
};

} // namespace quillary
