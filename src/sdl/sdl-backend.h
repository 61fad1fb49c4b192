// The SDL2 backend of the engine layer: textures, triangle drawing, clipping and TTF text.
// Headless runs draw with SDL's software renderer onto a surface, the commonest quads through
// pixel loops of their own (software-blit.h); the window draws with the accelerated renderer
// straight into its buffer, through the letterbox's viewport and scale.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/frame-composite.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/still-run.h"

namespace grimtrail {

// Reads and decodes a picture file, only once it is known to be a regular file and whole (the
// decoder can spin forever on a cut-off file). nullptr, with the reason, otherwise.
SDL_Surface* decodePicture(const std::string& path, std::string& error);

// Pictures decoded on a thread of their own while the window and its renderer are made: making
// a software GL's context takes far longer than decoding the first frame's pictures, which then
// cost that frame only their upload.
class DecodeAhead {
  public:
    explicit DecodeAhead(std::vector<std::string> paths);
    ~DecodeAhead();
    DecodeAhead(const DecodeAhead&) = delete;
    DecodeAhead& operator=(const DecodeAhead&) = delete;
    // Whether the path was asked for and not taken yet; then the decoded picture (the caller's
    // to free) or nullptr and the reason, once decoding is done.
    bool take(const std::string& path, SDL_Surface*& surface, std::string& error);

  private:
    struct Picture {
        std::string path;
        SDL_Surface* surface = nullptr;
        std::string error;
        bool taken = false;
    };
    std::vector<Picture> pictures_;
    std::thread thread_;
};

class SdlTexture : public Texture {
  public:
    SdlTexture(SDL_Texture* t, int w, int h, std::string path)
        : tex(t), w_(w), h_(h), path_(std::move(path)) {}
    ~SdlTexture() override;
    int pixelWidth() const override { return w_; }
    int pixelHeight() const override { return h_; }
    const std::string& path() const { return path_; }

    SDL_Texture* tex = nullptr;
    uint64_t serial = 0;                 // never the same for two pictures of one backend
    SDL_Texture* silhouette = nullptr;   // made on first use
    SDL_Surface* textSurface = nullptr;  // for rendered text: kept to make the silhouette
    // Software renderer only: the decoded picture (ARGB8888), and its parts scaled to the sizes
    // they are drawn at, made on first use (see SdlBackend::copyScaled), with their pixel count.
    SDL_Surface* source = nullptr;
    std::unordered_map<uint64_t, SDL_Surface*> scaled;
    int64_t scaledPixels = 0;
    // Headless: the picture was checked whole and sized from its header, and its pixels are
    // decoded only when a frame first draws it. Set once decoding was tried, whatever it gave.
    bool decoded = true;
    Uint32 decodedFormat = SDL_PIXELFORMAT_ARGB8888;  // what the decoder gave

    int64_t residentBytes() const override;

  private:
    int w_, h_;
    std::string path_;
};

class SdlBackend : public RenderBackend {
  public:
    // Does not own the renderer. fontDir holds the game's TTF files.
    SdlBackend(SDL_Renderer* renderer, std::string fontDir, Log& log);
    ~SdlBackend() override;

    std::shared_ptr<Texture> loadTexture(const std::string& path) override;
    TextLayout layoutText(const TextStyle& style, const std::string& text,
                          double wrapWidth) override;
    std::shared_ptr<Texture> renderText(const TextStyle& style, const TextLayout& layout,
                                        double pixelScale) override;
    void beginFrame(const Color& clear) override;
    void drawTriangles(const Texture* texture, const Vertex* vertices, int count, BlendMode blend,
                       bool silhouette) override;
    void setClip(const std::optional<Rect>& screenRect) override;
    void endFrame() override;
    int drawCalls() const override { return calls_; }
    // The C library keeps freed pictures' pages unless asked: with a software GL a texture's
    // pixels live in the process's heap.
    void releaseMemory() override;

    // Headless: the surface the software renderer draws on, which the commonest draws then
    // reach directly (ARGB8888).
    void setSoftwareTarget(SDL_Surface* surface) { target_ = surface; }

    // The window's bars lie outside the frame: the frame's clear then fills the viewport alone.
    void setClearsViewportOnly(bool on) { clearsViewportOnly_ = on; }

    // Pictures decoded while the renderer was made; loadTexture takes them from there.
    void setDecodedAhead(std::shared_ptr<DecodeAhead> ahead) { ahead_ = std::move(ahead); }

    // The window: the frame's first draws that stay the same are drawn once into a picture of
    // the screen (see FrameComposite), which later frames copy. Lost when the driver resets its
    // render targets, and then made again.
    void forgetComposite();

    // Maps a family name to a TTF file in the font folder ("Ghostwriter" -> "Ghostwriter.ttf").
    void registerFont(const std::string& family, const std::string& file);

  private:
    TTF_Font* font(const std::string& name, int pixelSize);
    std::string fontPath(const std::string& name);
    // A font of the file at `path`, read once through the outside-input guard and kept for the
    // fonts made from it; nullptr (the reason in `error`) when it cannot be read or used.
    TTF_Font* openFont(const std::string& path, int pixelSize, std::string& error);
    SDL_Texture* silhouetteOf(const SdlTexture& t);
    // Headless: decodes a picture loaded by its header alone; false when it has no pixels.
    bool decodeNow(SdlTexture& t);
    bool showsAnything(const Vertex* v, int count) const;
    void drawGeometry(SDL_Texture* tex, const Vertex* v, int count, SDL_BlendMode mode);
    // Software renderer: one quad drawn the fast way, if it can be; false when it was not drawn.
    bool fillUpright(const Vertex* quad, SDL_BlendMode mode);
    bool copyScaled(SdlTexture& t, const Vertex* quad, SDL_BlendMode mode);
    bool drawTurnedQuad(const SDL_Surface* source, const Vertex* quad, SDL_BlendMode mode);
    SDL_Rect softwareClip() const;
    void applyClip(const std::optional<Rect>& screenRect);
    void clearFrame(const Color& c);
    void drawRecorded(size_t from, size_t to);
    // The window's frame, drawn from its recorded draws at its end.
    void drawComposed();
    std::shared_ptr<SdlTexture> made(SDL_Texture* t, int w, int h, std::string path);

    SDL_Renderer* renderer_;
    std::string fontDir_;
    Log& log_;
    std::map<std::string, std::string> families_;
    // Before the fonts: each font reads from its file's bytes for as long as it is open.
    std::map<std::string, std::optional<std::string>> fontFiles_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    std::map<std::string, bool> warnedFonts_;
    std::set<std::string> oversizedText_;
    std::vector<SDL_Vertex> sdlVerts_;
    int calls_ = 0;
    bool clearsViewportOnly_ = false;
    bool software_ = false;
    SDL_Surface* target_ = nullptr;
    std::optional<SDL_Rect> clip_;
    std::shared_ptr<DecodeAhead> ahead_;
    uint64_t serials_ = 0;
    bool composing_ = false, recording_ = false;
    FrameComposite composite_;
    SDL_Texture* still_ = nullptr;  // the picture of the still draws
    int stillW_ = 0, stillH_ = 0;
    // The still draws above what moves over the first picture, premultiplied by their alpha so
    // that copying them blends as drawing them would.
    StillRun stillRun_;
    SDL_Texture* upper_ = nullptr;
    int upperW_ = 0, upperH_ = 0;
    bool upperWorks_ = true;
    // The upper picture made or kept this frame, the draws it holds, copied through its cover.
    void drawUpper(const StillRun::Plan& plan, const SDL_Rect& view, float sx, float sy);
};

}  // namespace grimtrail
