#include "services/sgs.h"

namespace grimtrail {}  // namespace grimtrail
