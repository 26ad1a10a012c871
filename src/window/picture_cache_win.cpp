#include "window/picture_cache_win.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/entry_guard_win.h"
#include "common/file_stamp_win.h"
#include "common/win32_guards_win.h"
#include "state/plugin_state.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Non-premultiplied ARGB, rows from the top, edge x edge.
struct PixelSquare {
    int edge = 0;
    std::vector<uint32_t> pixels;
};

// A picture drawn for one look onto a transparent canvas, shared by the
// windows that show it.
struct PictureLayer {
    PictureRoute route = PictureRoute::kNone;
    bool askedTheSystem = false;
    unsigned systemIconsRead = 0;  // the system's icons it was drawn with
    uint64_t drawing = 0;          // which drawing of all layers this is
    std::size_t users = 0;
    std::size_t takers = 0;  // windows told it came, not painted since
    // Never null; shared with the layers whose pictures came out the same.
    std::shared_ptr<PixelSquare> square;
};

// What a window's paints are made from: its picture layer and, when it
// fits, its canvas as plate and picture left it.
struct KeptCanvas {
    // The name of its picture layer, which it holds: the key of the layer's
    // own node. Null when none is kept.
    const std::string* layer = nullptr;
    uint64_t layerDrawing = 0;  // the drawing of the layer the canvas was composed from
    bool composed = false;
    bool withPlate = false;
    PlateKey plate{};
    PictureRoute route = PictureRoute::kNone;
    PixelSquare square;
    PixelSquare frame;  // premultiplied, as the renderer presents the window
    // The renderer composes the window's frame from the kept layers at each
    // present instead.
    bool composedAtPresent = false;
};

struct KeptPlate {
    PlateKey key;
    PixelSquare square;
};

// Icons of a few sizes at most share plates; a set that uses more starts over.
constexpr std::size_t kMostKeptPlates = 8;
std::unordered_map<HWND, KeptCanvas> g_keptCanvases;
std::size_t g_keptCanvasBytes = 0;
std::size_t g_keptCanvasBudget = kMostKeptCanvasBytes;
std::unordered_map<std::string, PictureLayer> g_layers;
std::size_t g_layerBytes = 0;
std::size_t g_layerBudget = kMostKeptLayerBytes;
std::vector<KeptPlate> g_keptPlates;
unsigned g_keptPlatesStyle = 0;  // the style read they were drawn for
// Counts the times the system's icons may have changed; a style read counts too.
unsigned g_systemIconsChanges = 0;
uint64_t g_layerDrawings = 0;
bool g_keeping = true;
std::atomic<std::uint64_t> g_pictureFilesOpened{0};

unsigned SystemIconsRead() { return g_systemIconsChanges + g_styleReads; }

// A GDI+ bitmap over the square's own memory, no copy; null when GDI+ cannot
// make one. The square outlives the bitmap.
void BitmapOver(PixelSquare& square, GdipBitmap& bitmap) {
    GdipCreateBitmapFromScan0(square.edge, square.edge, square.edge * 4, PixelFormat32bppARGB,
                              reinterpret_cast<BYTE*>(square.pixels.data()), bitmap.Put());
}

// Makes a transparent square of the edge and lets fill draw on it. False,
// with the square empty, when it cannot be made.
bool FillSquare(PixelSquare& square, int edge, const std::function<void(GpGraphics*)>& fill) {
    square.edge = edge;
    try {
        square.pixels.assign(static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge), 0u);
    } catch (const std::bad_alloc&) {
        square = PixelSquare{};
        return false;
    }
    GdipBitmap bitmap;
    BitmapOver(square, bitmap);
    GdipGraphics graphics;
    if (bitmap) GdipGetImageGraphicsContext(bitmap.Get(), graphics.Put());
    if (!graphics) {
        square = PixelSquare{};
        return false;
    }
    fill(graphics.Get());
    return true;
}

// Draws the square 1:1 onto the top-left corner of the canvas, in place of
// what is there (copy) or over it (blend).
void DrawSquare(GpGraphics* canvas, PixelSquare& square, CompositingMode mode) {
    GdipBitmap bitmap;
    BitmapOver(square, bitmap);
    if (!bitmap) return;
    CompositingMode previous = CompositingModeSourceOver;
    GdipGetCompositingMode(canvas, &previous);
    GdipSetCompositingMode(canvas, mode);
    GdipDrawImageRectRectI(canvas, bitmap.Get(), 0, 0, square.edge, square.edge, 0, 0, square.edge,
                           square.edge, UnitPixel, nullptr, nullptr, nullptr);
    GdipSetCompositingMode(canvas, previous);
}

// Copies the square onto a transparent canvas. GDI+ stores what it blends
// over transparent pixels as it is, so the copy gives the very pixels the
// layers drawn there would have given.
void CopySquare(GpGraphics* canvas, PixelSquare& square) {
    DrawSquare(canvas, square, CompositingModeSourceCopy);
}

void BlendSquare(GpGraphics* canvas, PixelSquare& square) {
    DrawSquare(canvas, square, CompositingModeSourceOver);
}

// Plates are drawn for one style: a read of the style leaves them behind.
void DropPlatesOfEarlierStyles() {
    if (g_keptPlatesStyle == g_styleReads) return;
    std::vector<KeptPlate>().swap(g_keptPlates);
    g_keptPlatesStyle = g_styleReads;
}

// The kept plate of the key, drawn through draw and kept when there is none
// yet; null when it cannot be kept.
KeptPlate* FindOrDrawPlate(const PlateKey& key, const DrawPlateInto& draw) {
    if (!MayKeepPlate(key.canvasEdge)) return nullptr;
    DropPlatesOfEarlierStyles();
    for (KeptPlate& plate : g_keptPlates) {
        if (SamePlateKey(plate.key, key)) return &plate;
    }
    KeptPlate plate{key, {}};
    if (!FillSquare(plate.square, key.canvasEdge, draw)) return nullptr;
    if (g_keptPlates.size() >= kMostKeptPlates) g_keptPlates.clear();
    g_keptPlates.push_back(std::move(plate));
    return &g_keptPlates.back();
}

// Draws the plate onto a transparent canvas from the kept plate of the same
// key, or through draw, keeping what it drew.
void DrawKeptPlate(GpGraphics* canvas, const PlateKey& key, const DrawPlateInto& draw) {
    KeptPlate* kept = FindOrDrawPlate(key, draw);
    if (!kept) {
        draw(canvas);
        return;
    }
    CopySquare(canvas, kept->square);
}

std::size_t BytesOf(const PixelSquare& square) { return square.pixels.size() * sizeof(uint32_t); }

// Pictures of different layers that come out the same (the stock icon of
// many programs, one program's icon under two names) are kept once. Each
// layer still counts its pixels against the layers' budget.
std::unordered_multimap<uint64_t, std::weak_ptr<PixelSquare>> g_squares;

uint64_t DigestOf(const PixelSquare& square) {
    uint64_t digest = 1469598103934665603ull ^ static_cast<uint64_t>(square.edge);
    for (const uint32_t pixel : square.pixels) digest = (digest ^ pixel) * 1099511628211ull;
    return digest;
}

std::shared_ptr<PixelSquare> Shared(PixelSquare&& square) {
    const uint64_t digest = DigestOf(square);
    const auto range = g_squares.equal_range(digest);
    for (auto it = range.first; it != range.second;) {
        std::shared_ptr<PixelSquare> known = it->second.lock();
        if (!known) {
            it = g_squares.erase(it);
            continue;
        }
        if (known->edge == square.edge && known->pixels == square.pixels) return known;
        ++it;
    }
    auto made = std::make_shared<PixelSquare>(std::move(square));
    g_squares.emplace(digest, made);
    return made;
}

void ForgetSharedSquare(const std::shared_ptr<PixelSquare>& square) {
    if (!square || square.use_count() > 1) return;
    const auto range = g_squares.equal_range(DigestOf(*square));
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second.lock() == square) {
            g_squares.erase(it);
            return;
        }
    }
}

}  // namespace

std::uint64_t PictureFilesOpened() { return g_pictureFilesOpened.load(); }

void ResetPictureFilesOpened() { g_pictureFilesOpened.store(0); }

void NotePictureFileOpened() { g_pictureFilesOpened.fetch_add(1); }

namespace {

// A picture drawn onto a transparent layer of the canvas's edge.
struct DrawnPicture {
    PictureRoute route = PictureRoute::kNone;
    bool askedTheSystem = false;
    PixelSquare square;
    bool made = false;
};

DrawnPicture DrawPictureLayer(const KeptLayers& layers, const DrawPictureInto& drawPicture,
                              DrawPictureInto* elsewhere = nullptr) {
    DrawnPicture drawn;
    drawn.made = FillSquare(drawn.square, layers.canvasEdge, [&](GpGraphics* target) {
        drawn.route = drawPicture(PictureTarget{target, layers.look.offset, layers.look.edge,
                                                &drawn.askedTheSystem, elsewhere});
    });
    return drawn;
}

// Pictures drawn on the worker thread. The shell's thread hands over a job,
// and takes back what was drawn from a timer of its own while any is awaited.
struct PictureJob {
    std::string name;
    KeptLayers layers;
    DrawPictureInto draw;
};

struct PictureWorker {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<PictureJob> jobs;
    std::vector<std::pair<std::string, DrawnPicture>> done;
    std::size_t running = 0;
    bool stopping = false;
};

PictureWorker g_worker;
using ThreadHandle = Owned<HANDLE, FreeKernelHandle>;
ThreadHandle g_workerThread;
UINT_PTR g_adoptTimer = 0;
constexpr UINT kAdoptPeriodMs = 15;

// The windows awaiting each picture being drawn on the worker, and the
// picture each window is to take at its next paint.
std::unordered_map<std::string, std::vector<HWND>> g_awaited;
std::unordered_map<HWND, std::string> g_takes;

DWORD WINAPI RunPictureWorker(void*) {
    for (;;) {
        PictureJob job;
        {
            std::unique_lock<std::mutex> lock(g_worker.mutex);
            g_worker.wake.wait(lock, [] { return g_worker.stopping || !g_worker.jobs.empty(); });
            if (g_worker.stopping) return 0;
            job = std::move(g_worker.jobs.front());
            g_worker.jobs.pop_front();
            ++g_worker.running;
        }
        DrawnPicture drawn;
        if (!RunGuarded([&] { drawn = DrawPictureLayer(job.layers, job.draw); })) drawn = DrawnPicture{};
        std::lock_guard<std::mutex> lock(g_worker.mutex);
        --g_worker.running;
        g_worker.done.emplace_back(std::move(job.name), std::move(drawn));
    }
}

void CALLBACK AdoptOnTimer(HWND, UINT, UINT_PTR, DWORD) {
    RunGuarded([] { AdoptDecodedPictures(); });
}

// False when the worker cannot be started: the picture is then drawn here.
bool SendToWorker(PictureJob job) {
    if (!g_workerThread) {
        DWORD id = 0;
        g_workerThread.Reset(CreateThread(nullptr, 0, RunPictureWorker, nullptr, 0, &id));
        if (!g_workerThread) return false;
    }
    if (!g_adoptTimer) g_adoptTimer = SetTimer(nullptr, 0, kAdoptPeriodMs, AdoptOnTimer);
    {
        std::lock_guard<std::mutex> lock(g_worker.mutex);
        g_worker.jobs.push_back(std::move(job));
    }
    g_worker.wake.notify_one();
    return true;
}

void StopPictureWorker() {
    if (g_workerThread) {
        {
            std::lock_guard<std::mutex> lock(g_worker.mutex);
            g_worker.stopping = true;
            g_worker.jobs.clear();
        }
        g_worker.wake.notify_all();
        WaitForSingleObject(g_workerThread.Get(), INFINITE);
        g_workerThread.Reset();
    }
    std::lock_guard<std::mutex> lock(g_worker.mutex);
    g_worker.stopping = false;
    g_worker.jobs.clear();
    g_worker.done.clear();
    g_worker.running = 0;
}

void StopAdoptTimer() {
    if (g_adoptTimer) KillTimer(nullptr, g_adoptTimer);
    g_adoptTimer = 0;
}

void EraseUnusedLayer(const std::string& name);

// The window no longer takes the picture it was told of.
void StopTaking(HWND window) {
    const auto found = g_takes.find(window);
    if (found == g_takes.end()) return;
    const std::string name = found->second;
    g_takes.erase(found);
    const auto layer = g_layers.find(name);
    if (layer != g_layers.end() && layer->second.takers > 0) --layer->second.takers;
    EraseUnusedLayer(name);
}

void StopAwaiting(HWND window) {
    for (auto it = g_awaited.begin(); it != g_awaited.end();) {
        auto& windows = it->second;
        windows.erase(std::remove(windows.begin(), windows.end(), window), windows.end());
        // A picture nobody awaits is dropped when it comes.
        it = windows.empty() ? g_awaited.erase(it) : std::next(it);
    }
}

// The plate (kept or drawn), the wash and the picture's layer over them. With
// no layer to lay over (it could not be made), the picture is drawn straight
// onto the canvas.
PictureRoute ComposeOnto(GpGraphics* canvas, const KeptLayers& layers, bool plateKept,
                         const DrawPlateInto& drawPlate, const DrawPlateInto& drawWash,
                         PixelSquare* picture, PictureRoute route,
                         const DrawPictureInto& drawPicture) {
    if (layers.withPlate) {
        if (plateKept) {
            DrawKeptPlate(canvas, layers.plate, drawPlate);
        } else {
            drawPlate(canvas);
        }
    }
    if (layers.hovered) drawWash(canvas);
    if (picture) {
        BlendSquare(canvas, *picture);
        return route;
    }
    bool askedTheSystem = false;
    return drawPicture(PictureTarget{canvas, layers.look.offset, layers.look.edge, &askedTheSystem});
}

PictureRoute DrawFresh(GpGraphics* canvas, const KeptLayers& layers, bool plateKept,
                       const DrawPlateInto& drawPlate, const DrawPlateInto& drawWash,
                       const DrawPictureInto& drawPicture) {
    DrawnPicture drawn = DrawPictureLayer(layers, drawPicture);
    return ComposeOnto(canvas, layers, plateKept, drawPlate, drawWash,
                       drawn.made ? &drawn.square : nullptr, drawn.route, drawPicture);
}

void DropCanvasSquare(KeptCanvas& kept) {
    g_keptCanvasBytes -= BytesOf(kept.square);
    kept.square = PixelSquare{};
    kept.composed = false;
}

void EraseUnusedLayer(const std::string& name) {
    const auto found = g_layers.find(name);
    if (found == g_layers.end() || found->second.users > 0 || found->second.takers > 0) return;
    g_layerBytes -= BytesOf(*found->second.square);
    ForgetSharedSquare(found->second.square);
    g_layers.erase(found);
}

void ReleaseLayer(const std::string& name) {
    if (name.empty()) return;
    const auto found = g_layers.find(name);
    if (found == g_layers.end()) return;
    if (found->second.users > 0) --found->second.users;
    EraseUnusedLayer(name);
}

// Forgets the window's canvas and its hold on its picture, but not the
// picture it is to take.
void DropWindowCanvas(HWND window) {
    const auto found = g_keptCanvases.find(window);
    if (found == g_keptCanvases.end()) return;
    DropCanvasSquare(found->second);
    g_keptCanvasBytes -= BytesOf(found->second.frame);
    const std::string layer = found->second.layer ? *found->second.layer : std::string();
    g_keptCanvases.erase(found);
    ReleaseLayer(layer);
}

bool LayerIsCurrent(const PictureLayer& layer) {
    return !layer.askedTheSystem || layer.systemIconsRead == SystemIconsRead();
}

// The name under which a picture layer is shared: every field of its key.
std::string LayerName(const PictureKey& key) {
    std::string name(key.path);
    char fields[160];
    std::snprintf(fields, sizeof fields, "|%d|%d|%d|%ld|%ld|%ld|%ld|%ld|%d|%llu|%llu", key.rule,
                  static_cast<int>(key.kind), key.largeIcon ? 1 : 0,
                  static_cast<long>(key.look.edge), static_cast<long>(key.look.offset),
                  static_cast<long>(key.look.rotateFlip), static_cast<long>(key.look.saturation),
                  static_cast<long>(key.look.hue), key.stamp.present ? 1 : 0,
                  static_cast<unsigned long long>(key.stamp.writeTime),
                  static_cast<unsigned long long>(key.stamp.size));
    name += fields;
    return name;
}

}  // namespace

// The plate, the wash and the shared picture composed onto the canvas; when
// not hovered, the composed square is also kept for the window while the
// budget allows.
PictureRoute ComposeAndKeep(GpGraphics* canvas, const KeptLayers& layers,
                            const DrawPlateInto& drawPlate, const DrawPlateInto& drawWash,
                            const DrawPictureInto& drawPicture, PictureLayer& picture,
                            KeptCanvas& kept) {
    if (layers.hovered || !layers.keepCanvas) {
        return ComposeOnto(canvas, layers, true, drawPlate, drawWash, picture.square.get(), picture.route,
                           drawPicture);
    }
    PixelSquare square;
    const bool filled = FillSquare(square, layers.canvasEdge, [&](GpGraphics* target) {
        ComposeOnto(target, layers, true, drawPlate, drawWash, picture.square.get(), picture.route,
                    drawPicture);
    });
    if (!filled) {
        return ComposeOnto(canvas, layers, true, drawPlate, drawWash, picture.square.get(), picture.route,
                           drawPicture);
    }
    CopySquare(canvas, square);
    if (g_keptCanvasBytes + BytesOf(square) <= g_keptCanvasBudget) {
        g_keptCanvasBytes += BytesOf(square);
        kept.square = std::move(square);
        kept.composed = true;
        kept.withPlate = layers.withPlate;
        kept.plate = layers.plate;
        kept.layerDrawing = picture.drawing;
        kept.route = picture.route;
    }
    return picture.route;
}

PictureRoute DrawKeptLayers(GpGraphics* canvas, const PictureSource& source,
                            const KeptLayers& layers, const DrawPlateInto& drawPlate,
                            const DrawPlateInto& drawWash, const DrawPictureInto& drawPicture) {
    if (!g_keeping) return DrawFresh(canvas, layers, false, drawPlate, drawWash, drawPicture);
    const bool keep = layers.window && MayKeepPicture(source, layers.look) &&
                      MayKeepPlate(layers.canvasEdge);
    if (!keep) {
        if (layers.window) ForgetPicture(layers.window);
        return DrawFresh(canvas, layers, true, drawPlate, drawWash, drawPicture);
    }

    const std::string name =
        LayerName(MakePictureKey(source, layers.look, ReadFileStamp(source.path)));
    {
        const auto found = g_keptCanvases.find(layers.window);
        if (found != g_keptCanvases.end() && found->second.layer && *found->second.layer == name) {
            KeptCanvas& kept = found->second;
            const auto layer = g_layers.find(name);
            const bool current = layer != g_layers.end() && LayerIsCurrent(layer->second);
            const bool canvasCurrent = current && kept.layerDrawing == layer->second.drawing &&
                                   kept.withPlate == layers.withPlate &&
                                   (!layers.withPlate || SamePlateKey(kept.plate, layers.plate));
            if (canvasCurrent && kept.composed && !layers.hovered) {
                CopySquare(canvas, kept.square);
                return kept.route;
            }
            if (current) {
                // The picture stands; only the plate or the wash differs.
                if (!layers.hovered) DropCanvasSquare(kept);
                return ComposeAndKeep(canvas, layers, drawPlate, drawWash, drawPicture,
                                      layer->second, kept);
            }
        }
    }

    // The picture is found among the shared layers, or drawn now. Drawing may
    // call into the system, which may send messages that paint other icons,
    // so the kept records are looked up again afterwards.
    AdoptDecodedPictures();
    const auto shared = g_layers.find(name);
    const bool sharedCurrent = shared != g_layers.end() && LayerIsCurrent(shared->second);
    DrawnPicture drawn;
    if (!sharedCurrent) {
        // Until the picture comes from the worker, the icon shows its plate.
        const auto awaited = g_awaited.find(name);
        if (awaited != g_awaited.end()) {
            ForgetPicture(layers.window);
            g_awaited[name].push_back(layers.window);
            return ComposeOnto(canvas, layers, true, drawPlate, drawWash, nullptr,
                               PictureRoute::kNone,
                               [](const PictureTarget&) { return PictureRoute::kNone; });
        }
        const std::size_t layerBytes = static_cast<std::size_t>(layers.canvasEdge) *
                                       static_cast<std::size_t>(layers.canvasEdge) * 4u;
        const bool roomForLayer = g_layerBytes + layerBytes <= g_layerBudget;
        DrawPictureInto elsewhere;
        drawn = DrawPictureLayer(layers, drawPicture, roomForLayer ? &elsewhere : nullptr);
        if (elsewhere) {
            ForgetPicture(layers.window);
            if (SendToWorker(PictureJob{name, layers, std::move(elsewhere)})) {
                g_awaited[name].push_back(layers.window);
                return ComposeOnto(canvas, layers, true, drawPlate, drawWash, nullptr,
                                   PictureRoute::kNone,
                                   [](const PictureTarget&) { return PictureRoute::kNone; });
            }
            drawn = DrawPictureLayer(layers, drawPicture);
        }
        if (!drawn.made) {
            ForgetPicture(layers.window);
            return ComposeOnto(canvas, layers, true, drawPlate, drawWash, nullptr, drawn.route,
                               drawPicture);
        }
    }

    DropWindowCanvas(layers.window);
    KeptCanvas& kept = g_keptCanvases[layers.window];
    auto layer = g_layers.find(name);
    if (!drawn.made && layer == g_layers.end()) {
        // Gone meanwhile: drawn afresh.
        g_keptCanvases.erase(layers.window);
        return DrawFresh(canvas, layers, true, drawPlate, drawWash, drawPicture);
    }
    if (drawn.made) {
        if (layer != g_layers.end()) {
            g_layerBytes -= BytesOf(*layer->second.square);
            ForgetSharedSquare(layer->second.square);
            layer->second.square = Shared(std::move(drawn.square));
            layer->second.route = drawn.route;
            layer->second.askedTheSystem = drawn.askedTheSystem;
            layer->second.systemIconsRead = SystemIconsRead();
            layer->second.drawing = ++g_layerDrawings;
            g_layerBytes += BytesOf(*layer->second.square);
        } else if (g_layerBytes + BytesOf(drawn.square) <= g_layerBudget) {
            PictureLayer made;
            made.route = drawn.route;
            made.askedTheSystem = drawn.askedTheSystem;
            made.systemIconsRead = SystemIconsRead();
            made.drawing = ++g_layerDrawings;
            made.square = Shared(std::move(drawn.square));
            g_layerBytes += BytesOf(*made.square);
            layer = g_layers.emplace(name, std::move(made)).first;
        } else {
            g_keptCanvases.erase(layers.window);
            return ComposeOnto(canvas, layers, true, drawPlate, drawWash, &drawn.square,
                               drawn.route, drawPicture);
        }
    }
    PictureLayer& picture = layer->second;
    ++picture.users;
    StopTaking(layers.window);
    kept.layer = &layer->first;
    kept.layerDrawing = picture.drawing;
    kept.route = picture.route;
    kept.withPlate = layers.withPlate;
    kept.plate = layers.plate;
    return ComposeAndKeep(canvas, layers, drawPlate, drawWash, drawPicture, picture, kept);
}

bool FindKeptLayers(const PictureSource& source, const KeptLayers& layers,
                    const DrawPlateInto& drawPlate, KeptLayerPixels& found) {
    if (!g_keeping || !layers.window || !MayKeepPicture(source, layers.look) ||
        !MayKeepPlate(layers.canvasEdge)) {
        return false;
    }
    const auto kept = g_keptCanvases.find(layers.window);
    if (kept == g_keptCanvases.end() || !kept->second.layer || g_takes.count(layers.window)) {
        return false;
    }
    const std::string name =
        LayerName(MakePictureKey(source, layers.look, ReadFileStamp(source.path)));
    if (*kept->second.layer != name) return false;
    const auto layer = g_layers.find(name);
    if (layer == g_layers.end() || !LayerIsCurrent(layer->second) ||
        layer->second.square->edge != layers.canvasEdge) {
        return false;
    }
    found.plate = nullptr;
    if (layers.withPlate) {
        const KeptPlate* plate = FindOrDrawPlate(layers.plate, drawPlate);
        if (!plate) return false;
        found.plate = plate->square.pixels.data();
    }
    found.picture = layer->second.square->pixels.data();
    found.pictureDrawing = layer->second.drawing;
    found.route = layer->second.route;
    return true;
}

uint32_t* KeptFrame(HWND window, int edge, bool make) {
    const auto found = g_keptCanvases.find(window);
    if (found == g_keptCanvases.end() || !found->second.layer) return nullptr;
    PixelSquare& frame = found->second.frame;
    if (frame.edge == edge && !frame.pixels.empty()) return frame.pixels.data();
    if (!make) return nullptr;
    g_keptCanvasBytes -= BytesOf(frame);
    frame = PixelSquare{};
    const std::size_t bytes = static_cast<std::size_t>(edge) * static_cast<std::size_t>(edge) * 4u;
    if (edge <= 0 || g_keptCanvasBytes + bytes > g_keptCanvasBudget) return nullptr;
    try {
        frame.pixels.resize(bytes / 4u);
    } catch (const std::bad_alloc&) {
        frame = PixelSquare{};
        return nullptr;
    }
    frame.edge = edge;
    g_keptCanvasBytes += bytes;
    found->second.composedAtPresent = false;
    return frame.pixels.data();
}

void ComposeAtEachPresent(HWND window) {
    const auto found = g_keptCanvases.find(window);
    if (found == g_keptCanvases.end() || !found->second.layer) return;
    g_keptCanvasBytes -= BytesOf(found->second.frame);
    found->second.frame = PixelSquare{};
    found->second.composedAtPresent = true;
}

void ForgetPicture(HWND window) {
    DropWindowCanvas(window);
    StopTaking(window);
    StopAwaiting(window);
}

void AdoptDecodedPictures() {
    std::vector<std::pair<std::string, DrawnPicture>> done;
    {
        std::lock_guard<std::mutex> lock(g_worker.mutex);
        done.swap(g_worker.done);
    }
    for (auto& [name, drawn] : done) {
        const auto awaited = g_awaited.find(name);
        // Every window that awaited it went meanwhile, or all was forgotten.
        if (awaited == g_awaited.end()) continue;
        std::vector<HWND> windows = std::move(awaited->second);
        g_awaited.erase(awaited);
        if (!drawn.made || g_layers.count(name)) continue;
        PictureLayer made;
        made.route = drawn.route;
        made.askedTheSystem = drawn.askedTheSystem;
        made.systemIconsRead = SystemIconsRead();
        made.drawing = ++g_layerDrawings;
        made.square = Shared(std::move(drawn.square));
        made.takers = windows.size();
        g_layerBytes += BytesOf(*made.square);
        g_layers.emplace(name, std::move(made));
        for (const HWND window : windows) {
            StopTaking(window);
            g_takes[window] = name;
            InvalidateRect(window, nullptr, FALSE);
        }
    }
    // What comes later is taken back too, if only to be dropped.
    if (g_awaited.empty() && PicturesBeingDrawnElsewhere() == 0) StopAdoptTimer();
}

std::size_t PicturesBeingDrawnElsewhere() {
    std::lock_guard<std::mutex> lock(g_worker.mutex);
    return g_worker.jobs.size() + g_worker.running + g_worker.done.size();
}

void ForgetAllPictures() {
    std::unordered_map<HWND, KeptCanvas>().swap(g_keptCanvases);
    g_keptCanvasBytes = 0;
    std::unordered_map<std::string, PictureLayer>().swap(g_layers);
    std::unordered_multimap<uint64_t, std::weak_ptr<PixelSquare>>().swap(g_squares);
    g_layerBytes = 0;
    std::unordered_map<std::string, std::vector<HWND>>().swap(g_awaited);
    std::unordered_map<HWND, std::string>().swap(g_takes);
    StopAdoptTimer();
}

void ForgetSystemIcons() { ++g_systemIconsChanges; }

void ForgetPlates() { std::vector<KeptPlate>().swap(g_keptPlates); }

void ReleasePictureCache() {
    StopPictureWorker();
    ForgetAllPictures();
    ForgetPlates();
}

std::size_t KeptPictureCount() {
    std::size_t count = 0;
    for (const auto& [window, kept] : g_keptCanvases) {
        if (kept.composed || !kept.frame.pixels.empty() || kept.composedAtPresent) ++count;
    }
    return count;
}

std::size_t KeptPictureBytes() { return g_keptCanvasBytes; }

std::size_t KeptPlateCount() {
    DropPlatesOfEarlierStyles();
    return g_keptPlates.size();
}

std::size_t KeptLayerCount() { return g_layers.size(); }

std::size_t KeptLayerBytes() { return g_layerBytes; }

std::size_t KeptLayerPixelBytes() {
    std::vector<const PixelSquare*> held;
    for (const auto& [name, layer] : g_layers) held.push_back(layer.square.get());
    std::sort(held.begin(), held.end());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    std::size_t bytes = 0;
    for (const PixelSquare* square : held) bytes += BytesOf(*square);
    return bytes;
}

void SetPictureKeeping(bool on) { g_keeping = on; }

void SetKeptCanvasBudget(std::size_t bytes) { g_keptCanvasBudget = bytes; }

void SetKeptLayerBudget(std::size_t bytes) { g_layerBudget = bytes; }
