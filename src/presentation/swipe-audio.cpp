#include "presentation/swipe-audio.h"

namespace grimtrail {}  // namespace grimtrail
