/*
 * Holds the one LaterAssets all callers share, created on first use.
 */
#include "platform/later-assets.h"

namespace grimtrail {

LaterAssets& laterAssets() {
    static LaterAssets assets;
    return assets;
}

}  // namespace grimtrail
