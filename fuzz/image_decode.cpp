// libFuzzer target: any bytes handed to the image decoding entry must give an image or a null
// image, never a crash, a hang or a sanitizer report.
#include "media/ImageDecode.h"

#include <cstddef>
#include <cstdint>
#include <new>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const juce::Image image = nolvar::media::decodeImageBytes(data, size);
        if (image.isValid()) {
            // Touch the corners so that a wrongly sized image shows up under the sanitizers.
            (void) image.getPixelAt(0, 0);
            (void) image.getPixelAt(image.getWidth() - 1, image.getHeight() - 1);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not a decoder fault.
    }
    return 0;
}
