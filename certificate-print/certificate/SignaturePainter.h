#pragma once
// The chosen signatory's signature on a certificate: the picture "<signatory>.Bmp" of the
// programs folder, drawn at its own size at a fixed place of the cover.

#include "common/canvas/PageCanvas.h"
#include "common/services/DialogService.h"

#include <QPointF>
#include <QString>

namespace tolmere {

// Top left corner of the signature on the cover (mm).
inline constexpr QPointF kSignatureAt{145, 60};

// Draws the signature of `signatory` from `folder`. An empty signatory draws nothing and says
// nothing. A signature that cannot be drawn (no picture of that name in the folder, a name that
// is no plain file name, a file that holds no readable picture) is told in a box and the page
// goes on without it. True when the signature was drawn.
bool paintSignature(common::canvas::PageCanvas& canvas, const QString& folder, const QString& signatory,
                    common::DialogService& dialogs);

} // namespace tolmere
