// Renderer: sections
//   1. the texture cache (uploads, scaled copies for the software renderer, sweeping)
//   2. building the frame's draw list (world sprites, then canvases)
//   3. drawing the list through SDL
#include "engine/Render/Renderer.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/Platform/Window.h"
#include "engine/Render/Camera.h"
#include "engine/Render/Resample.h"
#include "engine/Render/SpriteRenderer.h"
#include "engine/UI/Canvas.h"

namespace engine {

namespace {

// Turns the scene into one ordered list of quads each frame and draws it through SDL. Render ties
// the texture cache to the window's current SDL renderer, rebuilds the list with world sprites
// first and canvases on top, draws it in that order, presents, then frees stale textures. Images
// are uploaded on first use and cached by address, as a base texture and as copies resampled to a
// shown size. A software SDL renderer prefers rectangle copies, any other gets batched geometry.
// Both share the cache, the frame counter and the per-frame copy budget, so Attach must run before
// a texture is looked up.
constexpr uint64_t kCopyLifetimeFrames = 60;

// Packs as 0xRRGGBBAA, clamped and rounded to nearest: {1, 0.5, 0, 1} gives 0xFF8000FF. Copies are
// matched by this word, so tints that round to the same bytes share one copy.
uint32_t PackColor(Color c) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return byte(c.r) << 24 | byte(c.g) << 16 | byte(c.b) << 8 | byte(c.a);
}

SDL_Color ToSDL(Color c) {
    const uint32_t p = PackColor(c);
    return {static_cast<Uint8>(p >> 24), static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p)};
}

bool SameRect(const Rect& a, const Rect& b) { return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height; }

// Image pixels as ARGB8888 words. Fully transparent pixels take the mean colour of their visible
// neighbours, so bilinear filtering on a GPU does not pull dark fringes into antialiased edges.
std::vector<Uint32> ToARGB(const Image& image, bool* opaque) {
    const int w = image.width(), h = image.height();
    std::vector<Uint32> out(static_cast<size_t>(w) * static_cast<size_t>(h));
    bool allOpaque = true;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Pixel p = image.at(x, y);
            allOpaque = allOpaque && p.a == 255;
            // The neighbours are read from the source image, not from `out`, so filled-in colours
            // do not spread from pixel to pixel. One ring is enough because bilinear filtering
            // mixes only adjacent texels. Alpha stays 0, so the pixel itself remains invisible.
            if (p.a == 0) {
                int r = 0, g = 0, b = 0, n = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
                        const Pixel q = image.at(nx, ny);
                        if (q.a == 0) continue;
                        r += q.r;
                        g += q.g;
                        b += q.b;
                        ++n;
                    }
                p = n ? Pixel{static_cast<uint8_t>(r / n), static_cast<uint8_t>(g / n), static_cast<uint8_t>(b / n), 0} : Pixel{};
            }
            out[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] =
                static_cast<Uint32>(p.a) << 24 | static_cast<Uint32>(p.r) << 16 | static_cast<Uint32>(p.g) << 8 | p.b;
        }
    if (opaque) *opaque = allOpaque;
    return out;
}

// The caller owns the returned texture. `opaque` is filled in even when creation fails and null is
// returned.
SDL_Texture* MakeTexture(SDL_Renderer* sdl, const Image& image, bool linear, bool* opaque) {
    const std::vector<Uint32> argb = ToARGB(image, opaque);
    SDL_Texture* t = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, image.width(), image.height());
    if (!t) return nullptr;
    // The pitch is in bytes: four per ARGB8888 pixel, with no padding between rows.
    SDL_UpdateTexture(t, nullptr, argb.data(), image.width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    return t;
}

// A finished texture together with the request it answers. `source` is in image pixels and `color`
// is the packed tint baked into the pixels. The owning CachedImage destroys `texture`; copying
// this struct copies only the handle.
struct ScaledCopy {
    Rect source;
    int width = 0, height = 0;
    bool flipX = false, flipY = false;
    uint32_t color = 0;
    SDL_Texture* texture = nullptr;
    bool opaque = false;
    uint64_t lastUsed = 0;
};

// What a draw asks a scaled copy to be.
struct CopyKey {
    Rect source;
    int width = 0, height = 0;
    bool flipX = false, flipY = false;
    uint32_t color = 0;
    bool operator==(const CopyKey& o) const {
        return width == o.width && height == o.height && flipX == o.flipX && flipY == o.flipY && color == o.color &&
               SameRect(source, o.source);
    }
};

// Everything cached for one image. The weak pointer lets the image die while it is cached, which
// Sweep then notices; `version` is the image version the textures were built from.
struct CachedImage {
    std::weak_ptr<Image> image;
    uint64_t version = 0;
    SDL_Texture* base = nullptr;
    bool opaque = false;
    std::vector<ScaledCopy> copies;
    // Copies asked for in the previous frame and in this one: a copy is only made for a request
    // seen two frames running, so a sprite whose size changes every frame (a zoom, a punch)
    // does not make a copy per frame that is never used again.
    std::vector<CopyKey> askedBefore, askedNow;
    uint64_t askedFrame = 0;
};

struct Placement {
    bool axisAligned = false;
    bool flipX = false, flipY = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // bounds in target pixels
};

// Corners run top-left, top-right, bottom-right, bottom-left before any mirroring, so a mirrored
// quad shows up as corner 1 left of corner 0, or corner 3 above corner 0. The flip flags mean
// something only when the quad is axis-aligned.
Placement Place(const DrawQuad& q, float scale) {
    Placement p;
    const Vec2* c = q.corners;
    p.x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}) * scale;
    p.x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x}) * scale;
    p.y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}) * scale;
    p.y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y}) * scale;
    constexpr float eps = 1e-3f;
    auto same = [](float a, float b) { return std::abs(a - b) <= eps; };
    // Corners 0 and 1 must share a height, so a quarter turn does not count as aligned even though
    // its outline is an upright rectangle: a plain copy could not show it.
    p.axisAligned = same(c[0].y, c[1].y) && same(c[2].y, c[3].y) && same(c[0].x, c[3].x) && same(c[1].x, c[2].x);
    p.flipX = c[1].x < c[0].x;
    p.flipY = c[3].y < c[0].y;
    return p;
}

}  // namespace

struct Renderer::Impl {
    explicit Impl(Engine& e) : engine(e) {}
    ~Impl() { DropAll(); }

    Engine& engine;
    SDL_Renderer* sdl = nullptr;
    std::weak_ptr<const void> windowLifetime;
    uint64_t generation = 0;
    bool software = false;
    std::unordered_map<const Image*, CachedImage> cache;
    uint64_t frame = 0;
    uint64_t framesDrawn = 0;
    FrameStats stats;
    size_t copyPixelsThisFrame = 0;
    size_t copyPixelBudget = 0;
    DrawList list;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    SDL_Texture* batchTexture = nullptr;

    // ---- 1. the texture cache

    void DropAll() {
        // Textures die with their SDL renderer: free them only while it lives.
        if (!windowLifetime.expired())
            for (auto& [image, entry] : cache) DestroyEntry(entry);
        cache.clear();
    }

    static void DestroyEntry(CachedImage& entry) {
        if (entry.base) SDL_DestroyTexture(entry.base);
        for (ScaledCopy& c : entry.copies) SDL_DestroyTexture(c.texture);
        entry.base = nullptr;
        entry.copies.clear();
    }

    void Attach(const Window& window) {
        // The address alone is not enough: a new SDL renderer may be created where the old one
        // was. The generation and the lifetime token tell them apart.
        if (window.sdlRenderer() == sdl && window.deviceGeneration() == generation && !windowLifetime.expired()) return;
        // Must come before windowLifetime is replaced, because DropAll asks the old token whether
        // the old textures can still be freed.
        DropAll();
        sdl = window.sdlRenderer();
        windowLifetime = window.lifetime();
        generation = window.deviceGeneration();
        SDL_RendererInfo info{};
        software = SDL_GetRendererInfo(sdl, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    }

    CachedImage* Entry(const ImagePtr& image) {
        CachedImage& entry = cache[image.get()];
        const ImagePtr held = entry.image.lock();
        // The map is keyed by address, and a new image can be allocated where a dead one was. The
        // weak pointer then locks to null, or to something other than `image`, and the stale
        // textures are dropped. A changed version drops them too, so edited pixels are uploaded
        // again.
        if (held != image || entry.version != image->version() || (!entry.base && entry.copies.empty())) {
            DestroyEntry(entry);
            entry.image = image;
            entry.version = image->version();
        }
        return &entry;
    }

    SDL_Texture* Base(CachedImage& entry, const Image& image) {
        if (!entry.base) {
            // Uploaded on first need, so an image drawn only through copies may never get a base.
            // `entry.opaque` is set here and says nothing about the image before this has run.
            entry.base = MakeTexture(sdl, image, !software, &entry.opaque);
            if (entry.base) ++stats.texturesMade;
        }
        return entry.base;
    }

    // A copy of `source` at exactly w x h pixels, tinted and mirrored; null when there is none and
    // making one now does not pay (a size not asked for last frame, or over this frame's budget).
    ScaledCopy* Copy(CachedImage& entry, const Image& image, Rect source, int w, int h, bool flipX, bool flipY, Color tint) {
        const uint32_t color = PackColor(tint);
        // A hit refreshes the copy's age and returns before the request is recorded, so the asked
        // lists hold only requests that found no copy.
        for (ScaledCopy& c : entry.copies)
            if (c.width == w && c.height == h && c.flipX == flipX && c.flipY == flipY && c.color == color && SameRect(c.source, source)) {
                c.lastUsed = frame;
                return &c;
            }
        // The image's first miss in a frame moves last frame's requests into askedBefore. If its
        // last miss was longer ago than one frame, they are not consecutive and are forgotten.
        if (entry.askedFrame != frame) {
            entry.askedBefore.swap(entry.askedNow);
            if (entry.askedFrame + 1 != frame) entry.askedBefore.clear();
            entry.askedNow.clear();
            entry.askedFrame = frame;
        }
        const CopyKey key{source, w, h, flipX, flipY, color};
        entry.askedNow.push_back(key);
        // An image with no copies and no recent requests gets one at once, so a still sprite is
        // sharp from its first frame. With a zoom, 50x50 may be made in the first frame, 51x51 and
        // 52x52 are refused, and when the size rests at 60x60 the copy comes in the second frame
        // at that size.
        const bool firstEver = entry.copies.empty() && entry.askedBefore.empty();
        if (!firstEver && std::find(entry.askedBefore.begin(), entry.askedBefore.end(), key) == entry.askedBefore.end()) return nullptr;
        const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
        // A request refused here is already in askedNow, so it qualifies again next frame. Many
        // new copies are thus spread over several frames instead of stalling one.
        if (copyPixelsThisFrame + pixels > copyPixelBudget) return nullptr;
        copyPixelsThisFrame += pixels;
        ImageDrawOptions options;
        options.tint = tint;
        options.flipX = flipX;
        options.flipY = flipY;
        const Image scaled = ResampleImage(image, source, w, h, options);
        ScaledCopy copy;
        copy.source = source;
        copy.width = w;
        copy.height = h;
        copy.flipX = flipX;
        copy.flipY = flipY;
        copy.color = color;
        copy.lastUsed = frame;
        copy.texture = MakeTexture(sdl, scaled, !software, &copy.opaque);
        if (!copy.texture) return nullptr;
        // An opaque copy hides what is under it, so the software renderer can store its pixels
        // without blending them.
        if (copy.opaque && software) SDL_SetTextureBlendMode(copy.texture, SDL_BLENDMODE_NONE);
        ++stats.scaledCopiesMade;
        entry.copies.push_back(copy);
        // Points into a vector: the next copy made for this image, or Sweep, may invalidate it.
        // Callers draw with it at once and do not keep it.
        return &entry.copies.back();
    }

    void Sweep() {
        for (auto it = cache.begin(); it != cache.end();) {
            CachedImage& entry = it->second;
            // The image is gone, so nothing can ask for these textures again. erase returns the
            // next entry, which is why the loop header does not advance the iterator.
            if (entry.image.expired()) {
                DestroyEntry(entry);
                it = cache.erase(it);
                continue;
            }
            std::erase_if(entry.copies, [&](ScaledCopy& c) {
                // `lastUsed` is never ahead of `frame`, so the unsigned difference cannot wrap. A
                // copy last used in frame 100 survives the sweep of frame 160 and goes in 161. The
                // base texture is not aged and stays while the image lives.
                if (frame - c.lastUsed <= kCopyLifetimeFrames) return false;
                SDL_DestroyTexture(c.texture);
                return true;
            });
            ++it;
        }
    }

    // ---- 3. drawing

    void Flush() {
        // Draws the pending quads in one call with the texture they share. It must run before the
        // texture or the clip changes and before a direct SDL draw, or the pending quads would
        // land in the wrong order or under the wrong clip.
        if (vertices.empty()) return;
        SDL_RenderGeometry(sdl, batchTexture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        ++stats.drawCalls;
        vertices.clear();
        indices.clear();
    }

    void AddGeometry(SDL_Texture* texture, const DrawQuad& q, float scale, float imageW, float imageH) {
        // A null texture means plain colour and batches like any other, so only a change of
        // texture ends a batch.
        if (texture != batchTexture) {
            Flush();
            batchTexture = texture;
        }
        const SDL_Color color = ToSDL(q.color);
        Rect s = q.source;
        if (s.width <= 0 || s.height <= 0) s = {0, 0, imageW, imageH};
        // Turns the region into 0..1 texture coordinates: x 32, width 32 in an image 64 wide gives
        // u from 0.5 to 1. Each corner keeps its own coordinate, so rotation and mirroring follow
        // from the corner positions alone.
        const float u0 = imageW > 0 ? s.x / imageW : 0, u1 = imageW > 0 ? (s.x + s.width) / imageW : 1;
        const float v0 = imageH > 0 ? s.y / imageH : 0, v1 = imageH > 0 ? (s.y + s.height) / imageH : 1;
        const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        const int first = static_cast<int>(vertices.size());
        for (int i = 0; i < 4; ++i)
            vertices.push_back({{q.corners[i].x * scale, q.corners[i].y * scale}, color, uv[i]});
        // Two triangles sharing the diagonal from corner 0 to corner 2. A second quad in the batch
        // starts at vertex 4 and adds 4, 5, 6, 4, 6, 7.
        for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(first + i);
    }

    void DrawSoftware(const DrawQuad& q, float scale, int targetW, int targetH) {
        const Placement p = Place(q, scale);
        // Quads wholly off the target stop here, before they are counted or cause a texture to be
        // made.
        if (p.x1 <= 0 || p.y1 <= 0 || p.x0 >= static_cast<float>(targetW) || p.y0 >= static_cast<float>(targetH)) return;
        ++stats.quads;
        if (!p.axisAligned) {
            SDL_Texture* base = nullptr;
            float iw = 0, ih = 0;
            if (q.image) {
                CachedImage* entry = Entry(q.image);
                base = Base(*entry, *q.image);
                if (!base) return;
                iw = static_cast<float>(q.image->width());
                ih = static_cast<float>(q.image->height());
            }
            AddGeometry(base, q, scale, iw, ih);
            // This path mixes geometry with direct copies and fills, so the quad is sent at once;
            // left pending, it would be drawn over quads that follow it.
            Flush();
            return;
        }
        // Both edges are rounded and the size is their difference, so quads that share an edge
        // still meet. From 10.4 to 20.6 becomes 10 to 21, and a neighbour starting at 20.6 starts
        // at 21; rounding the width of 10.2 to 10 would leave a gap.
        const SDL_Rect dest{static_cast<int>(std::lround(p.x0)), static_cast<int>(std::lround(p.y0)),
                            static_cast<int>(std::lround(p.x1)) - static_cast<int>(std::lround(p.x0)),
                            static_cast<int>(std::lround(p.y1)) - static_cast<int>(std::lround(p.y0))};
        if (dest.w <= 0 || dest.h <= 0) return;
        if (!q.image) {
            const SDL_Color c = ToSDL(q.color);
            if (c.a == 0) return;
            // A fully opaque colour replaces what is there, so blending is switched off for it.
            SDL_SetRenderDrawBlendMode(sdl, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(sdl, c.r, c.g, c.b, c.a);
            SDL_RenderFillRect(sdl, &dest);
            ++stats.drawCalls;
            return;
        }
        CachedImage* entry = Entry(q.image);
        Rect source = q.source;
        if (source.width <= 0 || source.height <= 0)
            source = {0, 0, static_cast<float>(q.image->width()), static_cast<float>(q.image->height())};
        // Size, tint and mirroring are already in the copy's pixels, so it goes out one to one
        // without colour modulation.
        if (ScaledCopy* copy = Copy(*entry, *q.image, source, dest.w, dest.h, p.flipX, p.flipY, q.color)) {
            SDL_RenderCopy(sdl, copy->texture, nullptr, &dest);
            ++stats.drawCalls;
            return;
        }
        // No copy this frame: SDL scales the image itself (nearest neighbour).
        SDL_Texture* base = Base(*entry, *q.image);
        if (!base) return;
        if (p.flipX || p.flipY) {  // SDL's software flip is its slow rotation path: geometry instead
            AddGeometry(base, q, scale, static_cast<float>(q.image->width()), static_cast<float>(q.image->height()));
            Flush();
            return;
        }
        const SDL_Color c = ToSDL(q.color);
        SDL_SetTextureColorMod(base, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(base, c.a);
        SDL_SetTextureBlendMode(base, entry->opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        const SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.width), static_cast<int>(source.height)};
        SDL_RenderCopy(sdl, base, &src, &dest);
        // The tint and blend mode belong to the texture, which later draws of the same image
        // share, so they are put back to neutral.
        SDL_SetTextureColorMod(base, 255, 255, 255);
        SDL_SetTextureAlphaMod(base, 255);
        SDL_SetTextureBlendMode(base, SDL_BLENDMODE_BLEND);
        ++stats.drawCalls;
    }

    void DrawAccelerated(const DrawQuad& q, float scale, int targetW, int targetH) {
        const Placement p = Place(q, scale);
        if (p.x1 <= 0 || p.y1 <= 0 || p.x0 >= static_cast<float>(targetW) || p.y0 >= static_cast<float>(targetH)) return;
        ++stats.quads;
        if (!q.image) return AddGeometry(nullptr, q, scale, 0, 0);
        CachedImage* entry = Entry(q.image);
        Rect source = q.source;
        if (source.width <= 0 || source.height <= 0)
            source = {0, 0, static_cast<float>(q.image->width()), static_cast<float>(q.image->height())};
        // Shrunk to less than half, bilinear filtering skips pixels and shimmers: draw a copy
        // filtered down to the size shown instead (tint and mirroring stay with the geometry).
        const float shownW = (q.corners[1] - q.corners[0]).Length() * scale, shownH = (q.corners[3] - q.corners[0]).Length() * scale;
        // Either axis is enough: a 256-pixel source shown 100 wide gets a copy, shown 128 wide it
        // does not. The lengths are taken along the quad's edges, so a rotated sprite is judged by
        // its own size and not by its bounding box. Below one pixel no copy is tried, and a
        // refused copy falls through to the base texture.
        if (shownW >= 1 && shownH >= 1 && (shownW < source.width / 2 || shownH < source.height / 2)) {
            const int w = static_cast<int>(std::ceil(shownW)), h = static_cast<int>(std::ceil(shownH));
            if (ScaledCopy* copy = Copy(*entry, *q.image, source, w, h, false, false, Color::White())) {
                DrawQuad shrunk = q;
                // The copy holds only the requested region, so its whole area must be mapped. An
                // empty source tells AddGeometry to do that; the old rectangle would address the
                // wrong texels.
                shrunk.source = {};
                return AddGeometry(copy->texture, shrunk, scale, static_cast<float>(w), static_cast<float>(h));
            }
        }
        SDL_Texture* base = Base(*entry, *q.image);
        if (!base) return;
        AddGeometry(base, q, scale, static_cast<float>(q.image->width()), static_cast<float>(q.image->height()));
    }

    // Whether a quad is an opaque image covering the whole target, so clearing under it is wasted.
    bool CoversTarget(const DrawQuad& q, float scale, int targetW, int targetH) {
        if (q.clipped || !q.image || q.image->empty() || q.color.a < 1) return false;
        const Placement p = Place(q, scale);
        if (!p.axisAligned || p.x0 > 0 || p.y0 > 0 || p.x1 < static_cast<float>(targetW) || p.y1 < static_cast<float>(targetH)) return false;
        const Rect s = q.source;
        if (s.width > 0 && s.height > 0 &&
            (s.x != 0 || s.y != 0 || s.width != static_cast<float>(q.image->width()) || s.height != static_cast<float>(q.image->height())))
            return false;  // a region's opacity is not known
        CachedImage* entry = Entry(q.image);
        // Base must be called first, since the upload is what finds out whether the image is
        // opaque. If it fails, the answer is no and the target is cleared.
        return Base(*entry, *q.image) && entry->opaque;
    }

    void Draw(const DrawList& drawList, Color background, float scale, int targetW, int targetH) {
        // Only the first quad is tested, because it is the one drawn directly over the cleared
        // background.
        if (drawList.quads().empty() || !CoversTarget(drawList.quads().front(), scale, targetW, targetH)) {
            const SDL_Color clear = ToSDL(background);
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl, clear.r, clear.g, clear.b, 255);
            SDL_RenderClear(sdl);
        }
        // The texture of the last batch may have been destroyed since the previous frame, so its
        // address must not be compared with this frame's textures.
        batchTexture = nullptr;
        // SDL draws untextured geometry with the renderer's own blend mode, which the clear above
        // may have left at none. The solid quads of DrawAccelerated depend on this.
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        const DrawQuad* clipOwner = nullptr;  // the last quad whose clip is set on SDL
        for (const DrawQuad& q : drawList.quads()) {
            if (q.image && q.image->empty()) continue;
            if (q.clipped || clipOwner) {
                // For quads unclipped, clip A, clip A, unclipped, the clip is set at the second,
                // kept at the third and removed at the fourth, with a flush at each change.
                if (!SameClip(q, clipOwner)) {
                    Flush();  // the batch so far was meant for the old clip
                    SetClip(q.clipped ? &q.clip : nullptr, scale);
                }
                // Updated before the clipped-away test, so it matches SDL's state even when this
                // quad is skipped. It points into the draw list, which must not change during the
                // loop.
                clipOwner = q.clipped ? &q : nullptr;
                if (q.clipped && IsClippedAway(q)) continue;
            }
            if (software) DrawSoftware(q, scale, targetW, targetH);
            else DrawAccelerated(q, scale, targetW, targetH);
        }
        Flush();
        // Otherwise the clip would stay set on the SDL renderer after this list is done.
        if (clipOwner) SetClip(nullptr, scale);
    }

    // ---- clipping (scroll lists): SDL cuts every copy and geometry to the clip rect

    static bool SameClip(const DrawQuad& q, const DrawQuad* owner) {
        if (!owner) return !q.clipped;
        return q.clipped && q.clip.x == owner->clip.x && q.clip.y == owner->clip.y && q.clip.width == owner->clip.width &&
               q.clip.height == owner->clip.height;
    }

    // Whether nothing of the quad lies inside its clip.
    static bool IsClippedAway(const DrawQuad& q) {
        // Clip and corners are in the same units, so no scale is needed. The test uses the
        // bounding box: a rotated quad may pass although none of it shows, and SDL then cuts it.
        const Placement p = Place(q, 1);
        const Rect& c = q.clip;
        return c.width <= 0 || c.height <= 0 || p.x1 <= c.x || p.x0 >= c.x + c.width || p.y1 <= c.y || p.y0 >= c.y + c.height;
    }

    void SetClip(const Rect* clip, float scale) {
        if (!clip) {
            SDL_RenderSetClipRect(sdl, nullptr);
            return;
        }
        // Whole target pixels: an edge inside a pixel goes to the side that holds more of it.
        const int x0 = static_cast<int>(std::lround(clip->x * scale)), y0 = static_cast<int>(std::lround(clip->y * scale));
        const int x1 = static_cast<int>(std::lround((clip->x + clip->width) * scale));
        const int y1 = static_cast<int>(std::lround((clip->y + clip->height) * scale));
        // The size comes from the rounded edges, as for destination rectangles. At scale 1.5, x
        // from 10.3 to 20.7 becomes 15 to 31, 16 wide. A negative size becomes 0.
        const SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
        SDL_RenderSetClipRect(sdl, &r);
    }
};

Renderer::Renderer(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}
// Defined here because Impl must be a complete type where its unique_ptr deletes it.
Renderer::~Renderer() = default;

uint64_t Renderer::framesDrawn() const { return impl_->framesDrawn; }
const Renderer::FrameStats& Renderer::lastFrame() const { return impl_->stats; }
// Counts cached images, not SDL textures: one entry can hold a base and several copies.
size_t Renderer::cachedTextures() const { return impl_->cache.size(); }

// ---- 2. the draw list

void Renderer::BuildDrawList(DrawList& list) const {
    Engine& engine = impl_->engine;
    int sprites = 0;
    // Without a main camera no world sprites are listed, but the canvases below still are.
    if (Camera* camera = Camera::Main(engine)) {
        const Vec2 screen = LogicalScreenSize(engine);
        const Vec3 eye = camera->gameObject().WorldPosition();
        const float ppu = camera->PixelsPerUnit();
        struct Entry {
            SpriteRenderer* renderer;
            float z;
        };
        std::vector<Entry> entries;
        for (SpriteRenderer* r : engine.FindObjectsOfType<SpriteRenderer>()) {
            if (!r->sprite || !r->sprite->image || r->sprite->image->empty() || r->color.a <= 0) continue;
            if (!r->IsActiveAndEnabled()) continue;
            const float z = r->gameObject().WorldPosition().z;
            if (!camera->InDepthRange(z)) continue;
            entries.push_back({r, z});
        }
        // Within one sorting order, larger z is drawn first and so ends up behind. Orders and
        // depths (0, z 5), (0, z 1), (1, z 9) draw in that sequence. The stable sort keeps ties in
        // the order they were found, so overlapping equals do not swap because of the sort.
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            if (a.renderer->sortingOrder != b.renderer->sortingOrder) return a.renderer->sortingOrder < b.renderer->sortingOrder;
            return a.z > b.z;
        });
        // World y points up and screen y down, hence the minus. On an 800 x 600 screen at 100
        // pixels per unit with the eye at the origin, world (1, 1) lands at (500, 200).
        auto toScreen = [&](Vec2 world) {
            return Vec2{screen.x / 2 + (world.x - eye.x) * ppu, screen.y / 2 - (world.y - eye.y) * ppu};
        };
        for (const Entry& e : entries) {
            const SpriteRenderer& r = *e.renderer;
            const Sprite& sprite = *r.sprite;
            const GameObject& object = r.gameObject();
            const Rect px = sprite.PixelRect();
            const float ppuSprite = sprite.pixelsPerUnit > 0 ? sprite.pixelsPerUnit : 100;
            const float w = px.width / ppuSprite, h = px.height / ppuSprite;
            // Puts the pivot at the local origin. A 200 x 100 pixel sprite at 100 pixels per unit
            // with pivot (0.5, 0) runs from -1 to 1 across and from 0 to 1 up.
            const float left = -sprite.pivot.x * w, right = left + w;
            const float bottom = -sprite.pivot.y * h, top = bottom + h;
            // Mirroring is about the pivot, as if the object's scale were negative on that axis.
            const float fx = r.flipX ? -1.0f : 1.0f, fy = r.flipY ? -1.0f : 1.0f;
            const Vec2 origin = object.LocalToWorld({0, 0});
            // The object's axes in world space, which carry its rotation and scale; each corner is
            // then a sum along them.
            const Vec2 ex = object.LocalToWorld({1, 0}) - origin, ey = object.LocalToWorld({0, 1}) - origin;
            auto corner = [&](float x, float y) { return toScreen(origin + ex * (x * fx) + ey * (y * fy)); };
            DrawQuad q;
            q.image = sprite.image;
            q.source = px;
            q.corners[0] = corner(left, top);
            q.corners[1] = corner(right, top);
            q.corners[2] = corner(right, bottom);
            q.corners[3] = corner(left, bottom);
            q.color = r.color;
            list.Add(std::move(q));
            ++sprites;
        }
    }
    impl_->stats.sprites = sprites;

    std::vector<Canvas*> canvases;
    for (Canvas* c : engine.FindObjectsOfType<Canvas>())
        if (c->IsActiveAndEnabled() && c->IsRoot()) canvases.push_back(c);
    // Canvases are added after the sprites, so they cover them; a higher sortOrder is drawn later,
    // on top. Equal orders keep the order they were found in.
    std::stable_sort(canvases.begin(), canvases.end(), [](Canvas* a, Canvas* b) { return a->sortOrder < b->sortOrder; });
    for (Canvas* c : canvases) c->BuildDrawList(list);
}

void Renderer::Render() {
    Impl& impl = *impl_;
    if (skipRendering) return;
    Window* window = impl.engine.FindService<Window>();
    if (!window || !window->sdlRenderer()) return;
    impl.Attach(*window);
    if (!window->BeginFrame()) return;
    // Advances only once a frame has really begun, so copy lifetimes and the two-frames-running
    // rule count begun frames, not calls to Render.
    ++impl.frame;
    // Must be cleared before BuildDrawList, which writes the sprite count into it.
    impl.stats = {};
    impl.copyPixelsThisFrame = 0;

    const float scale = window->pixelScale();
    const Vec2 logical = window->ScreenSize();
    const int targetW = static_cast<int>(std::lround(logical.x * scale)), targetH = static_cast<int>(std::lround(logical.y * scale));
    // Two full targets' worth of copy pixels per frame: 960,000 at 800 x 600. A single copy larger
    // than that is never made.
    impl.copyPixelBudget = 2 * static_cast<size_t>(targetW) * static_cast<size_t>(targetH);

    const Camera* camera = Camera::Main(impl.engine);
    impl.list.Clear();
    BuildDrawList(impl.list);
    impl.Draw(impl.list, camera ? camera->backgroundColor : Color::Black(), scale, targetW, targetH);
    window->Present();
    ++impl.framesDrawn;
    // Runs after the frame is presented, when no pending batch refers to a texture it may destroy.
    impl.Sweep();
}

}  // namespace engine
