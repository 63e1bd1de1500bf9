/* The stb parts the browser build uses, compiled from Debian's libstb-dev headers (natively the package's own
   compiled library serves). */
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
