/*
 * Turns both pictures into 8-bit grey and counts the pixels that clearly differ, so that slight
 * changes of shade pass.
 */
#include "ImageCompare.h"

#include <cstdlib>

namespace testsupport {

double differingShare(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 1;
    const QImage ga = a.convertToFormat(QImage::Format_Grayscale8);
    const QImage gb = b.convertToFormat(QImage::Format_Grayscale8);
    qint64 differing = 0;
    for (int y = 0; y < ga.height(); ++y) {
        const uchar* la = ga.constScanLine(y);
        const uchar* lb = gb.constScanLine(y);
        // A pixel at 100 against one at 164 does not count; against 165 it does.
        for (int x = 0; x < ga.width(); ++x)
            differing += std::abs(int(la[x]) - int(lb[x])) > 64;
    }
    return double(differing) / (double(ga.width()) * ga.height());
}

} // namespace testsupport
