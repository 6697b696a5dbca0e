#pragma once
// Comparing a drawn picture with its reference picture.

#include <QImage>

namespace testsupport {

// The share of pixels (0 to 1) whose grey levels differ by more than a quarter of the scale;
// 1 when the sizes differ.
double differingShare(const QImage& a, const QImage& b);

} // namespace testsupport
