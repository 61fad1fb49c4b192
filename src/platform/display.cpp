/*
 * Keeps the display tree and turns it into triangles for the render backend. Drawing starts at a
 * group, which multiplies its transform and alpha into those handed down and passes the result to
 * its children in order; the other objects build their geometry around their anchor, map it to the
 * screen and submit it through RenderContext. Filled shapes and strokes share that context's
 * scratch buffer, so one batch must be submitted before the next is built. Groups own their
 * children, children point back with a raw pointer, and insert, detach and the group destructor
 * keep the two in step.
 */
#include "platform/display.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace grimtrail {

namespace {
// Instrumentation only: lets tests see that removed objects are really freed.
std::atomic<int64_t> gLiveObjects{0};

// Multiplies channel by channel, with the inherited alpha as a third factor on a: a tint alpha of
// 0.5, a fill alpha of 1 and a drawAlpha of 0.5 give 0.25.
Color modulate(const Color& a, const Color& b, double alpha) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha};
}

BlendMode blendOf(const DisplayObject& o) {
    return o.additive ? BlendMode::Additive : BlendMode::Normal;
}

// Adds a stroke along a closed or open outline as quads of the given width, centred on it.
void strokeOutline(RenderContext& ctx, const std::vector<Point>& pts, bool closed, double width,
                   const Affine& m, const Color& c, BlendMode blend) {
    const size_t n = pts.size();
    if (n < 2 || width <= 0) return;
    // This clears the shared scratch buffer, so a caller that filled it must have submitted its
    // triangles already.
    auto& v = ctx.scratch();
    v.clear();
    // A closed outline has one edge more than an open one, from the last point back to the first;
    // the modulo below picks that end point.
    const size_t edges = closed ? n : n - 1;
    for (size_t i = 0; i < edges; ++i) {
        const Point a = pts[i], b = pts[(i + 1) % n];
        double dx = b.x - a.x, dy = b.y - a.y;
        const double len = std::hypot(dx, dy);
        // Repeated points give an edge without direction, and dividing by its length would yield
        // NaN vertices.
        if (len <= 0) continue;
        // Extend each edge by half the width so corners close.
        const double ex = dx / len * width / 2, ey = dy / len * width / 2;
        // The normal is the half-width vector turned a quarter. For an edge from (0,0) to (10,0)
        // of width 2, e is (1,0) and n is (0,1), so the quad spans -1 to 11 in x and -1 to 1 in y.
        const double nx = -ey, ny = ex;
        const Point p0 = m.apply(a.x - ex + nx, a.y - ey + ny),
                    p1 = m.apply(b.x + ex + nx, b.y + ey + ny);
        const Point p2 = m.apply(b.x + ex - nx, b.y + ey - ny),
                    p3 = m.apply(a.x - ex - nx, a.y - ey - ny);
        v.push_back(makeVertex(p0, c));
        v.push_back(makeVertex(p1, c));
        v.push_back(makeVertex(p2, c));
        v.push_back(makeVertex(p0, c));
        v.push_back(makeVertex(p2, c));
        v.push_back(makeVertex(p3, c));
    }
    ctx.drawTriangles(v, blend);
}

// Replaces the colour by white but keeps the alpha, so a fully bright object still fades with its
// parents.
Color brightened(const DisplayObject& o, const Color& c) {
    return o.fullBrightness ? Color{1, 1, 1, c.a} : c;
}
}  // namespace

// ---- DisplayObject ----

DisplayObject::DisplayObject() {
    ++gLiveObjects;
}
DisplayObject::~DisplayObject() {
    --gLiveObjects;
}
int64_t DisplayObject::liveCount() {
    return gLiveObjects.load();
}

// The flag is one-way here: insert and draw both refuse an object that carries it. Clearing the
// listeners also lets go of whatever they captured.
void DisplayObject::markRemoved() {
    removed_ = true;
    touchListener = nullptr;
    tapListener = nullptr;
}

// Needs an object owned by a shared_ptr, since shared_from_this is called. A second call does
// nothing. Marking comes before detaching, and only the top object leaves its parent; its
// descendants stay attached to their own groups.
void DisplayObject::removeSelf() {
    if (removed_) return;
    auto keep = shared_from_this();  // the parent may hold the last reference
    markRemoved();
    if (isGroup()) {
        // Descendants go for good too; their own transitions end with them.
        std::vector<DisplayObject*> stack{this};
        while (!stack.empty()) {
            auto* o = stack.back();
            stack.pop_back();
            o->markRemoved();
            if (o->isGroup()) {
                for (auto& c : static_cast<GroupObject*>(o)->children()) stack.push_back(c.get());
            }
        }
    }
    if (parent_) parent_->detach(this);
}

// Applied to a point from right to left: scale, then rotate, then move. With xScale 2, rotation 90
// and position (10,0), the point (1,0) becomes (2,0), then (0,2), then (10,2).
Affine DisplayObject::localTransform() const {
    return Affine::translate(x, y) * Affine::rotate(rotation) * Affine::scale(xScale, yScale);
}

// Walks up to the root and puts each ancestor's transform on the left, so the outermost one is
// applied last.
Affine DisplayObject::contentTransform() const {
    Affine m = localTransform();
    for (const GroupObject* p = parent_; p; p = p->parent()) m = p->localTransform() * m;
    return m;
}

// The anchor is a fraction of the size and sits at the local origin: a width of 100 with anchorX
// 0.5 covers -50 to 50.
Rect DisplayObject::localBounds() const {
    const double w = width(), h = height();
    return {-anchorX * w, -anchorY * h, w, h};
}

Rect DisplayObject::contentBounds() const {
    return contentTransform().mapRect(localBounds());
}

// Alpha multiplies down the tree, so 0.5 inside 0.5 draws at 0.25. Hidden, removed or fully clear
// objects stop here, before any geometry is built.
void DisplayObject::draw(RenderContext& ctx, const Affine& parentToScreen, double parentAlpha) {
    if (!isVisible || removed_) return;
    const double a = parentAlpha * alpha;
    if (a <= 0) return;
    drawSelf(ctx, parentToScreen * localTransform(), a);
}

// ---- GroupObject ----

GroupObject::~GroupObject() {
    // A child held elsewhere can outlive its group, and its raw parent pointer would then dangle.
    for (auto& c : children_) c->parent_ = nullptr;
}

void GroupObject::detach(DisplayObject* child) {
    auto it = std::find_if(children_.begin(), children_.end(),
                           [&](const DisplayObjectPtr& p) { return p.get() == child; });
    if (it != children_.end()) {
        (*it)->parent_ = nullptr;
        // This may drop the last reference to the child, which is why removeSelf and insert hold
        // one of their own across the call.
        children_.erase(it);
    }
}

void GroupObject::insert(const DisplayObjectPtr& child) {
    insert(numChildren() + 1, child);
}

// Positions count from 1, with numChildren() + 1 meaning on top. An object that is already in a
// group, even this one, is moved without being marked removed, so its listeners stay.
void GroupObject::insert(int position, const DisplayObjectPtr& child) {
    if (!child || child.get() == this || child->isRemoved()) return;
    // A group cannot go inside its own subtree.
    for (const GroupObject* p = this; p; p = p->parent()) {
        if (p == child.get()) return;
    }
    // The argument may refer to the very entry in the old parent's list that detach erases, so a
    // copy is needed from here on.
    auto keep = child;
    if (child->parent_) child->parent_->detach(child.get());
    // Clamped after detaching, because a move within the same group shortens the list. Bringing
    // one of three children to the front asks for position 4, two are left, and it lands at 3.
    position = std::clamp(position, 1, numChildren() + 1);
    children_.insert(children_.begin() + (position - 1), keep);
    keep->parent_ = this;
}

// Final, unlike a move: the child is marked removed and cannot be inserted again. Objects that are
// not direct children are ignored.
void GroupObject::remove(const DisplayObjectPtr& child) {
    if (child && child->parent_ == this) child->removeSelf();
}

void GroupObject::removeAll() {
    // Each removeSelf erases from children_, so the loop has to run over a copy.
    auto copy = children_;
    for (auto& c : copy) c->removeSelf();
}

// Reinserting moves the child to the end of the list, which is drawn last and so lies on top.
void GroupObject::toFront(const DisplayObjectPtr& child) {
    if (child && child->parent_ == this) insert(child);
}

void GroupObject::toBack(const DisplayObjectPtr& child) {
    if (child && child->parent_ == this) insert(1, child);
}

// Unites the visible children's boxes in this group's own coordinates, before its own position and
// scale apply. Hidden children take no room, and the clip cuts off what would not show.
Rect GroupObject::localBounds() const {
    Rect r;
    for (const auto& c : children_) {
        if (!c->isVisible) continue;
        r = r.united(c->localTransform().mapRect(c->localBounds()));
    }
    if (clip) r = r.intersected(*clip);
    return r;
}

// Worked out afresh on each call by walking the children, so keep the result when it is needed
// repeatedly.
double GroupObject::width() const {
    return localBounds().w;
}
double GroupObject::height() const {
    return localBounds().h;
}

Rect GroupObject::contentBounds() const {
    return contentTransform().mapRect(localBounds());
}

void GroupObject::draw(RenderContext& ctx, const Affine& parentToScreen, double parentAlpha) {
    if (!isVisible || isRemoved()) return;
    const double a = parentAlpha * alpha;
    if (a <= 0) return;
    const Affine m = parentToScreen * localTransform();
    // The clip is given in the group's coordinates and has to be mapped to the screen first. Each
    // push needs the pop below, or later siblings would be clipped too.
    if (clip) ctx.pushClip(m.mapRect(*clip));
    // Copy: a child's drawing never changes the tree, but be safe against re-entrancy.
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->draw(ctx, m, a);
    if (clip) ctx.popClip();
}

// ---- ImageObject ----

ImageObject::ImageObject(std::shared_ptr<Texture> texture, double w, double h)
    : texture_(std::move(texture)), w_(w), h_(h) {}

ImageObject::ImageObject(std::shared_ptr<const ImageSheet> sheet, int frame)
    : sheet_(std::move(sheet)) {
    if (sheet_) texture_ = sheet_->texture;
    setFrame(frame);
}

// Frames count from 1; a number out of range, or an image without a sheet, leaves the current
// frame and size alone. A trimmed frame reports its untrimmed size, so the anchor stays put when
// frames are cut differently.
void ImageObject::setFrame(int frame) {
    if (!sheet_ || frame < 1 || frame > static_cast<int>(sheet_->frames.size())) return;
    frame_ = frame;
    const SheetFrame& f = sheet_->frames[frame - 1];
    w_ = f.trimmed ? f.sourceWidth : f.width;
    h_ = f.trimmed ? f.sourceHeight : f.height;
}

void ImageObject::drawSelf(RenderContext& ctx, const Affine& m, double drawAlpha) {
    if (!texture_) return;
    double x0 = -anchorX * w_, y0 = -anchorY * h_, dw = w_, dh = h_;
    float uv[4] = {0, 0, 1, 1};
    if (sheet_ && frame_ > 0) {
        const SheetFrame& f = sheet_->frames[frame_ - 1];
        // The box was anchored at the untrimmed size, and the quad covers just the part that was
        // kept. With a source width of 64, anchorX 0.5 and sourceX 10, it starts at -32 + 10 =
        // -22.
        if (f.trimmed) {
            x0 += f.sourceX;
            y0 += f.sourceY;
        }
        dw = f.width;
        dh = f.height;
        // Frame positions are divided by the sheet's size in the same units, so the texture may
        // have another pixel density: x 50 on a sheet 200 wide gives 0.25 either way.
        const double sw =
            sheet_->sheetContentWidth > 0 ? sheet_->sheetContentWidth : texture_->pixelWidth();
        const double sh =
            sheet_->sheetContentHeight > 0 ? sheet_->sheetContentHeight : texture_->pixelHeight();
        uv[0] = static_cast<float>(f.x / sw);
        uv[1] = static_cast<float>(f.y / sh);
        uv[2] = static_cast<float>((f.x + f.width) / sw);
        uv[3] = static_cast<float>((f.y + f.height) / sh);
    }
    const Point corners[4] = {m.apply(x0, y0), m.apply(x0 + dw, y0), m.apply(x0 + dw, y0 + dh),
                              m.apply(x0, y0 + dh)};
    const Color c = brightened(*this, modulate(tint, {1, 1, 1, 1}, drawAlpha));
    const Color cs[4] = {c, c, c, c};
    ctx.drawQuad(texture_.get(), corners, cs, uv, blendOf(*this), fullBrightness);
}

// ---- RectObject ----

void RectObject::drawSelf(RenderContext& ctx, const Affine& m, double drawAlpha) {
    const double x0 = -anchorX * w_, y0 = -anchorY * h_;
    const Point corners[4] = {m.apply(x0, y0), m.apply(x0 + w_, y0), m.apply(x0 + w_, y0 + h_),
                              m.apply(x0, y0 + h_)};
    const Color top = brightened(*this, modulate(tint, fill, drawAlpha));
    const Color bottom =
        gradientBottom ? brightened(*this, modulate(tint, *gradientBottom, drawAlpha)) : top;
    // The corners run clockwise from the top left, so the first two take the top colour. A clear
    // fill skips the gradient as well, whatever alpha its bottom colour has.
    if (fill.a > 0) {
        const Color cs[4] = {top, top, bottom, bottom};
        const float uv[4] = {0, 0, 1, 1};
        ctx.drawQuad(nullptr, corners, cs, uv, blendOf(*this), false);
    }
    if (strokeWidth > 0) {
        const std::vector<Point> outline = {
            {x0, y0}, {x0 + w_, y0}, {x0 + w_, y0 + h_}, {x0, y0 + h_}};
        strokeOutline(ctx, outline, true, strokeWidth, m,
                      brightened(*this, modulate(tint, stroke, drawAlpha)), blendOf(*this));
    }
}

// ---- CircleObject ----

void CircleObject::drawSelf(RenderContext& ctx, const Affine& m, double drawAlpha) {
    // The centre moves with the anchor: at radius 10, anchorX 0 puts it at 10, anchorX 0.5 at 0
    // and anchorX 1 at -10.
    const double cx = (0.5 - anchorX) * 2 * radius_, cy = (0.5 - anchorY) * 2 * radius_;
    const double screenR = radius_ * std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    // More segments for a larger circle on screen: a radius of 50 pixels gives 40. The limits take
    // hold at radii of 15 and 120 pixels.
    const int segments = std::clamp(static_cast<int>(screenR * 0.8), 12, 96);
    std::vector<Point> ring;
    ring.reserve(segments);
    for (int i = 0; i < segments; ++i) {
        const double t = 2 * M_PI * i / segments;
        ring.push_back({cx + radius_ * std::cos(t), cy + radius_ * std::sin(t)});
    }
    const Color c = brightened(*this, modulate(tint, fill, drawAlpha));
    if (fill.a > 0) {
        auto& v = ctx.scratch();
        v.clear();
        const Point centre = m.apply(cx, cy);
        // One triangle per segment, all sharing the centre; the modulo joins the last point to the
        // first.
        for (int i = 0; i < segments; ++i) {
            v.push_back(makeVertex(centre, c));
            v.push_back(makeVertex(m.apply(ring[i].x, ring[i].y), c));
            const auto& nxt = ring[(i + 1) % segments];
            v.push_back(makeVertex(m.apply(nxt.x, nxt.y), c));
        }
        ctx.drawTriangles(v, blendOf(*this));
    }
    if (strokeWidth > 0) {
        strokeOutline(ctx, ring, true, strokeWidth, m,
                      brightened(*this, modulate(tint, stroke, drawAlpha)), blendOf(*this));
    }
}

// ---- PolygonObject ----

PolygonObject::PolygonObject(std::vector<Point> vertices) {
    if (vertices.empty()) return;
    double x0 = vertices[0].x, x1 = x0, y0 = vertices[0].y, y1 = y0;
    for (const auto& p : vertices) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    // Like the engine's polygons: the vertices are placed around their bounding box's centre.
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    for (auto& p : vertices) p = {p.x - cx, p.y - cy};
    // Stored relative to the new centre: x from 10 to 30 has its centre at 20 and gives a box at
    // -10 with width 20.
    box_ = {x0 - cx, y0 - cy, x1 - x0, y1 - y0};
    vertices_ = std::move(vertices);
    triangles_ = triangulatePolygon(vertices_);
}

void PolygonObject::drawSelf(RenderContext& ctx, const Affine& m, double drawAlpha) {
    // Anchor: shift so that the anchor point of the box sits at the object's position.
    const double ox = -(box_.x + anchorX * box_.w), oy = -(box_.y + anchorY * box_.h);
    // At an anchor of 0.5 the shift is zero, as the box is already centred. Fill and stroke both
    // use mm so that they stay aligned.
    const Affine mm = m * Affine::translate(ox, oy);
    if (filled && fill.a > 0) {
        const Color c = brightened(*this, modulate(tint, fill, drawAlpha));
        auto& v = ctx.scratch();
        v.clear();
        for (int i : triangles_)
            v.push_back(makeVertex(mm.apply(vertices_[i].x, vertices_[i].y), c));
        ctx.drawTriangles(v, blendOf(*this));
    }
    if (strokeWidth > 0) {
        strokeOutline(ctx, vertices_, true, strokeWidth, mm,
                      brightened(*this, modulate(tint, stroke, drawAlpha)), blendOf(*this));
    }
}

// Clips ears: it repeatedly cuts off a convex corner whose triangle holds no other vertex. The
// result lists indices into pts, three per triangle, and a simple outline without flat corners
// gives n - 2 triangles. Fewer than three points give none.
std::vector<int> triangulatePolygon(const std::vector<Point>& pts) {
    std::vector<int> out;
    const int n = static_cast<int>(pts.size());
    if (n < 3) return out;
    // Twice the signed area; only its sign matters, to bring the indices into the one winding that
    // the corner tests below expect.
    double area = 0;
    for (int i = 0; i < n; ++i) {
        const auto& a = pts[i];
        const auto& b = pts[(i + 1) % n];
        area += a.x * b.y - b.x * a.y;
    }
    std::vector<int> idx(n);
    for (int i = 0; i < n; ++i)
        idx[i] = area >= 0 ? i : n - 1 - i;  // counter-clockwise in math terms
    auto cross = [](const Point& o, const Point& a, const Point& b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    auto inside = [&](const Point& p, const Point& a, const Point& b, const Point& c) {
        return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
    };
    int guard = 0;
    while (idx.size() > 3 && guard < n * n) {
        ++guard;
        bool clipped = false;
        const int m = static_cast<int>(idx.size());
        for (int i = 0; i < m; ++i) {
            const int ia = idx[(i + m - 1) % m], ib = idx[i], ic = idx[(i + 1) % m];
            const Point &a = pts[ia], &b = pts[ib], &c = pts[ic];
            if (cross(a, b, c) <= 0) continue;  // reflex or flat corner
            bool ear = true;
            for (int j = 0; j < m && ear; ++j) {
                const int k = idx[j];
                // The inside test counts the triangle's edges as inside, so its own corners would
                // always block it.
                if (k == ia || k == ib || k == ic) continue;
                if (inside(pts[k], a, b, c)) ear = false;
            }
            if (!ear) continue;
            // For a square 0, 1, 2, 3 the first ear is 3, 0, 1, which leaves 1, 2, 3 for the end.
            // The scan restarts after each cut, since erasing shifts the indices and changes the
            // neighbouring corners.
            out.insert(out.end(), {ia, ib, ic});
            idx.erase(idx.begin() + i);
            clipped = true;
            break;
        }
        if (!clipped) {
            // Degenerate outline: drop a vertex rather than loop forever.
            idx.erase(idx.begin());
        }
    }
    if (idx.size() == 3) out.insert(out.end(), {idx[0], idx[1], idx[2]});
    return out;
}

// ---- TextObject ----

TextObject::TextObject(RenderBackend& backend, std::string text, TextStyle style, double wrapWidth)
    : backend_(backend), text_(std::move(text)), style_(std::move(style)), wrapWidth_(wrapWidth) {
    // Laid out at once, so width() and height() answer before the first draw.
    layout_ = backend_.layoutText(style_, text_, wrapWidth_);
}

void TextObject::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    layout_ = backend_.layoutText(style_, text_, wrapWidth_);
    rendered_.reset();
}

void TextObject::drawSelf(RenderContext& ctx, const Affine& m, double drawAlpha) {
    if (text_.empty()) return;
    // Render at the pixel density the text is shown at, so it stays sharp when scaled.
    const double pixelScale = std::max(0.25, std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)));
    // Small changes of scale reuse the picture: one made at 1.0 still serves at 1.005, but not at
    // 1.02.
    if (!rendered_ || std::fabs(renderedScale_ - pixelScale) > 0.01) {
        rendered_ = backend_.renderText(style_, layout_, pixelScale);
        renderedScale_ = pixelScale;
    }
    if (!rendered_) return;
    const double w = layout_.width, h = layout_.height;
    const double x0 = -anchorX * w, y0 = -anchorY * h;
    const Point corners[4] = {m.apply(x0, y0), m.apply(x0 + w, y0), m.apply(x0 + w, y0 + h),
                              m.apply(x0, y0 + h)};
    const Color c = brightened(*this, modulate(tint, {1, 1, 1, 1}, drawAlpha));
    const Color cs[4] = {c, c, c, c};
    const float uv[4] = {0, 0, 1, 1};
    ctx.drawQuad(rendered_.get(), corners, cs, uv, blendOf(*this), false);
}

// ---- RenderContext ----

void RenderContext::pushClip(const Rect& screenRect) {
    // The stack stores the overlap, not the bare rectangle, so a nested clip can only narrow: 50
    // to 150 inside 0 to 100 leaves 50 to 100.
    Rect r = clips_.empty() ? screenRect : clips_.back().intersected(screenRect);
    clips_.push_back(r);
    backend_.setClip(r);
}

void RenderContext::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    backend_.setClip(clips_.empty() ? std::nullopt : std::optional<Rect>(clips_.back()));
}

void RenderContext::drawQuad(const Texture* tex, const Point c[4], const Color col[4],
                             const float uv[4], BlendMode blend, bool silhouette) {
    // Corners go round the quad and uv holds left, top, right, bottom. The two triangles, 0-1-2
    // and 0-2-3, share the diagonal.
    Vertex v[6] = {makeVertex(c[0], col[0], uv[0], uv[1]), makeVertex(c[1], col[1], uv[2], uv[1]),
                   makeVertex(c[2], col[2], uv[2], uv[3]), makeVertex(c[0], col[0], uv[0], uv[1]),
                   makeVertex(c[2], col[2], uv[2], uv[3]), makeVertex(c[3], col[3], uv[0], uv[3])};
    backend_.drawTriangles(tex, v, 6, blend, silhouette);
}

void RenderContext::drawTriangles(const std::vector<Vertex>& vertices, BlendMode blend) {
    if (vertices.empty()) return;
    backend_.drawTriangles(nullptr, vertices.data(), static_cast<int>(vertices.size()), blend,
                           false);
}

}  // namespace grimtrail
