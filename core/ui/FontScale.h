#pragma once
// Sizes laid out for another font, scaled to the font a window has here.
//
// The windows' sizes and positions were laid out for a font whose average character and
// line had a given size in pixels. Where the font found here is wider or taller, texts at
// those sizes would be cut or scroll; the sizes grow by the same ratio (never shrink), so
// the layout stays as it was drawn and every text keeps its room.
#include <QFont>
#include <QRect>
#include <QSize>

class FontScale
{
public:
    // designedCell: average character width and line height of the font the sizes were
    // laid out for.
    FontScale(const QFont &font, QSize designedCell);

    int x(int v) const { return qRound(v * m_x); }
    int y(int v) const { return qRound(v * m_y); }
    QSize size(int w, int h) const { return QSize(x(w), y(h)); }
    QRect rect(int left, int top, int w, int h) const { return QRect(x(left), y(top), x(w), y(h)); }

private:
    double m_x = 1, m_y = 1;
};

// The cell of the 8-point sans serif of the older windows (13-pixel lines).
inline constexpr QSize kSansSerif8Cell{6, 13};
// The cell of the 9-point UI font of the newer windows (12-pixel glyphs, 15-pixel lines).
inline constexpr QSize kUiFont9Cell{6, 15};
