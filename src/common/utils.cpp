#include "common/utils.h"

namespace grimtrail {}  // namespace grimtrail
