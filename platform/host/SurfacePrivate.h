// Host-private view of a surface: the QImage inside, for host code only
// (the windowing side shows it in a top-level window). Never include this
// outside platform/host.
#pragma once

#include <QImage>

#include "platform/host/Surface.h"

// The surface's image (Format_RGB32). Hold it by reference: a copy shares the
// pixels and the next drawing call detaches (copies) them.
QImage& HostSurfaceImage(HostSurface* surface);
const QImage& HostSurfaceImage(const HostSurface* surface);
