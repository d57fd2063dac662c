/*
 * Moves images between memory and encoded files through SDL and SDL_image. Loading from a path or
 * from memory ends in one helper, which converts whatever surface was decoded to RGBA bytes and
 * copies it into an Image. Saving goes the other way, wrapping the pixels in a temporary surface
 * without copying them; encoding to memory adds a small write-only stream that appends to a
 * string. Failures come back as false or an empty optional.
 */
#include "engine/Render/Image.h"

#include <algorithm>

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

namespace engine {

Image::Image(int width, int height, Pixel fill)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}

bool Image::SavePNG(const std::string& path) const {
    if (empty()) return false;
    // The surface borrows pixels_, and freeing it leaves them alone. This relies on Pixel being
    // four tightly packed bytes in r, g, b, a order.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(pixels_.data()), width_, height_, 32,
                                                              width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    const bool ok = IMG_SavePNG(surface, path.c_str()) == 0;
    SDL_FreeSurface(surface);
    return ok;
}

namespace {
// Takes ownership of `loaded` and frees it on every path; null, a failed load, passes through as
// no image.
std::optional<Image> FromSurface(SDL_Surface* loaded) {
    if (!loaded) return std::nullopt;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) return std::nullopt;
    Image image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found by pitch, since a surface may pad them beyond width * 4 bytes.
        const auto* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) image.at(x, y) = {row[x * 4], row[x * 4 + 1], row[x * 4 + 2], row[x * 4 + 3]};
    }
    SDL_FreeSurface(rgba);
    return image;
}
}  // namespace

std::optional<Image> Image::LoadPNG(const std::string& path) { return FromSurface(IMG_Load(path.c_str())); }

namespace {
// A PNG states its size before its pixels: one claiming more than this is refused unread, so a
// tiny download cannot make the decoder allocate gigabytes.
constexpr uint64_t kMaxDecodedPixels = 4096ull * 4096ull;

bool ClaimsTooManyPixels(const uint8_t* bytes, size_t size) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // 24 bytes cover the signature (8), the chunk's length and type (8), and the width and height
    // (4 each).
    if (size < 24 || !std::equal(kSignature, kSignature + 8, bytes)) return false;
    auto be32 = [&](size_t at) {
        return (uint64_t{bytes[at]} << 24) | (uint64_t{bytes[at + 1]} << 16) | (uint64_t{bytes[at + 2]} << 8) | bytes[at + 3];
    };
    // Two 32-bit values cannot overflow the 64-bit product. 4096 x 4096 just passes; 5000 x 5000
    // is refused.
    return be32(16) * be32(20) > kMaxDecodedPixels;  // IHDR: width, then height
}
}  // namespace

std::optional<Image> Image::Decode(const void* data, size_t size) {
    if (!data || size == 0 || size > static_cast<size_t>(INT32_MAX)) return std::nullopt;
    if (ClaimsTooManyPixels(static_cast<const uint8_t*>(data), size)) return std::nullopt;
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(size));
    if (!source) return std::nullopt;
    return FromSurface(IMG_Load_RW(source, 1));  // 1: closes the source
}

namespace {
// An SDL stream that appends whatever is written to a string: SDL offers only fixed-size memory.
size_t AppendToString(SDL_RWops* stream, const void* data, size_t size, size_t count) {
    auto* out = static_cast<std::string*>(stream->hidden.unknown.data1);
    out->append(static_cast<const char*>(data), size * count);
    // SDL expects the number of items written, not bytes.
    return count;
}
Sint64 StringStreamSize(SDL_RWops* stream) { return static_cast<Sint64>(static_cast<std::string*>(stream->hidden.unknown.data1)->size()); }
Sint64 StringStreamSeek(SDL_RWops* stream, Sint64 offset, int whence) {
    // Only "where am I" is answered: the encoder writes front to back.
    if (offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END)) return StringStreamSize(stream);
    return -1;
}
size_t ReadNothing(SDL_RWops*, void*, size_t, size_t) { return 0; }
int CloseStringStream(SDL_RWops* stream) {
    // Frees only the stream; the string belongs to EncodePNG.
    SDL_FreeRW(stream);
    return 0;
}
}  // namespace

std::optional<std::string> Image::EncodePNG() const {
    if (empty()) return std::nullopt;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(pixels_.data()), width_, height_, 32,
                                                              width_ * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return std::nullopt;
    std::string bytes;
    SDL_RWops* stream = SDL_AllocRW();
    if (!stream) {
        SDL_FreeSurface(surface);
        return std::nullopt;
    }
    stream->type = SDL_RWOPS_UNKNOWN;
    // `bytes` must outlive the stream, which the save call below closes before returning.
    stream->hidden.unknown.data1 = &bytes;
    stream->size = &StringStreamSize;
    stream->seek = &StringStreamSeek;
    stream->read = &ReadNothing;
    stream->write = &AppendToString;
    stream->close = &CloseStringStream;
    const bool ok = IMG_SavePNG_RW(surface, stream, 1) == 0;  // 1: closes the stream
    SDL_FreeSurface(surface);
    if (!ok || bytes.empty()) return std::nullopt;
    return bytes;
}

}  // namespace engine
