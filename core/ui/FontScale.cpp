/*
 * Per-axis ratios of the font's cell to the designed cell, floored at 1 so sizes never shrink.
 */
#include "core/ui/FontScale.h"

#include <QFontMetrics>

FontScale::FontScale(const QFont &font, QSize designedCell)
{
    const QFontMetrics fm(font);
    m_x = qMax(1.0, double(fm.averageCharWidth()) / designedCell.width());
    m_y = qMax(1.0, double(fm.height()) / designedCell.height());
}
