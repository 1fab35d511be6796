#ifndef VIEW_OFDPAGEID_H
#define VIEW_OFDPAGEID_H

// The page identity lives with the page records of the renderer.
#include "ofd/render/ofdpageid.h"

#endif // VIEW_OFDPAGEID_H
