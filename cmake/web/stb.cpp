// The implementations of the stb headers that the browser build uses (image reading and writing,
// font rasterising, rectangle packing and Ogg Vorbis decoding), compiled once as Debian's libstb carries them.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#include <stb/stb_vorbis.h>
