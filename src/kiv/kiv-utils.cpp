#include "kiv/kiv-utils.h"

namespace grimtrail {}  // namespace grimtrail
