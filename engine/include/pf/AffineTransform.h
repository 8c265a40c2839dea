#ifndef PF_AFFINETRANSFORM_H
#define PF_AFFINETRANSFORM_H

#include <platform/AffineTransform.h>

namespace pf
{

// The web view overlay's transform is the platform views' own.
using AffineTransform = platform::AffineTransform;

} // pf

#endif
