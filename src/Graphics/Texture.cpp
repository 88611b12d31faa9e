#include "Graphics/Texture.h"

namespace Tarn {

bool Texture::nonPowerOfTwo = false;

}  // namespace Tarn
