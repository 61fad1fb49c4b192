#include "sdl/quiet-alsa.h"

#ifdef GRIMTRAIL_HAVE_ALSA
#include <alsa/asoundlib.h>
#endif

namespace grimtrail {

#ifdef GRIMTRAIL_HAVE_ALSA
namespace {

// SDL loads the same libasound at run time, so this handler serves its calls too.
void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietAlsaMessages() {
    snd_lib_error_set_handler(&ignoreAlsaMessage);
}
#else
void quietAlsaMessages() {}
#endif

}  // namespace grimtrail
