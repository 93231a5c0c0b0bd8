#include "media/PixelReuse.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <utility>

namespace nolvar::media {
namespace {

struct Block {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

struct Keeper {
    std::mutex lock;
    int scopes = 0;
    Block kept;
};

Keeper& keeper()
{
    static Keeper instance;
    return instance;
}

// A block of at least `size` bytes: the kept one when it fits without wasting more than half
// of itself, else fresh memory (the kept block, not fitting, is freed first).
Block takeBlock(std::size_t size)
{
    if (size >= kReusedPixelBytes) {
        Block unfitting;
        {
            Keeper& k = keeper();
            const std::lock_guard guard(k.lock);
            if (k.kept.bytes && k.kept.size >= size && k.kept.size / 2 <= size) return std::exchange(k.kept, Block{});
            unfitting = std::exchange(k.kept, Block{});
        }
    }
    return {std::unique_ptr<std::uint8_t[]>(new std::uint8_t[size]), size};
}

void giveBack(Block block)
{
    if (block.size < kReusedPixelBytes) return;
    Keeper& k = keeper();
    const std::lock_guard guard(k.lock);
    if (k.scopes > 0 && block.size >= k.kept.size) std::swap(k.kept, block);
    // What is left in `block` (the smaller one, or one nobody will take) is freed on return.
}

// The pixels of a software image, as JUCE's own software pixel data lays them out, in a block
// that goes back to the keeper when the image goes.
class ReusablePixelData final : public juce::ImagePixelData {
public:
    ReusablePixelData(juce::Image::PixelFormat format, int w, int h, bool clear)
        : juce::ImagePixelData(format, w, h),
          pixelStride_(format == juce::Image::RGB ? 3 : (format == juce::Image::ARGB ? 4 : 1)),
          lineStride_((pixelStride_ * std::max(1, w) + 3) & ~3),
          block_(takeBlock(static_cast<std::size_t>(lineStride_) * static_cast<std::size_t>(std::max(1, h))))
    {
        if (clear) std::memset(block_.bytes.get(), 0, block_.size);
    }

    ~ReusablePixelData() override { giveBack(std::move(block_)); }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        sendDataChangeMessage();
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(juce::Image(*this));
    }

    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override
    {
        const std::size_t offset =
            static_cast<std::size_t>(x) * static_cast<std::size_t>(pixelStride_) +
            static_cast<std::size_t>(y) * static_cast<std::size_t>(lineStride_);
        bitmap.data = block_.bytes.get() + offset;
        bitmap.size = static_cast<std::size_t>(height) * static_cast<std::size_t>(lineStride_) - offset;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = lineStride_;
        bitmap.pixelStride = pixelStride_;
        if (mode != juce::Image::BitmapData::readOnly) sendDataChangeMessage();
    }

    juce::ImagePixelData::Ptr clone() override
    {
        auto* copy = new ReusablePixelData(pixelFormat, width, height, false);
        std::memcpy(copy->block_.bytes.get(), block_.bytes.get(),
                    static_cast<std::size_t>(lineStride_) * static_cast<std::size_t>(height));
        return juce::ImagePixelData::Ptr(copy);
    }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

private:
    const int pixelStride_;
    const int lineStride_;
    Block block_;
};

} // namespace

PixelReuse::PixelReuse()
{
    Keeper& k = keeper();
    const std::lock_guard guard(k.lock);
    ++k.scopes;
}

PixelReuse::~PixelReuse()
{
    Block freed; // freed once the lock is let go
    Keeper& k = keeper();
    const std::lock_guard guard(k.lock);
    if (--k.scopes == 0) freed = std::exchange(k.kept, Block{});
}

juce::Image makePixelImage(juce::Image::PixelFormat format, int width, int height, bool clear)
{
    return juce::Image(juce::ImagePixelData::Ptr(new ReusablePixelData(format, width, height, clear)));
}

} // namespace nolvar::media
