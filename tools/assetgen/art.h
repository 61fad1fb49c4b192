// Drawing functions of the individual pictures, shared by the sheets, the strips and the contact
// sheet. Every function draws in base units into the rectangle (0, 0, w, h) of its frame.
#pragma once
#include <string>

#include "canvas.h"

namespace assetgen {

// The silhouette of colour 1..5 (circle, rounded square, triangle, diamond, star) around (cx, cy).
void silhouettePath(cairo_t* cr, int colour, double cx, double cy, double r);
// Strokes the current path at twice `lw` in ink and then fills it, so that the outline lies
// outside the fill and joined shapes show no inner lines. Consumes the path.
void outlinedFill(cairo_t* cr, Rgba fill, double lw);

void drawMonster(cairo_t* cr, int colour);              // 40 x 40
void drawBone(cairo_t* cr, int colour);                 // 40 x 40
void drawFlask(cairo_t* cr, int colour);                // 40 x 40
void drawZombie(cairo_t* cr, int colour, int variant);  // 40 x 40
void drawBomb(cairo_t* cr, bool arcade);                // 40 x 40
void drawSeeker(cairo_t* cr, bool arcade);              // 40 x 40
void drawCrossDestroyer(cairo_t* cr, bool arcade);      // 40 x 40
void drawFreezeTime(cairo_t* cr, bool arcade);          // 40 x 40
void drawBlend(cairo_t* cr, int colour, bool arcade);   // 40 x 40; colour 0 = every colour
void drawSnowflake(cairo_t* cr, double cx, double cy, double r, Rgba c, double lw);
void drawPumpkinShape(cairo_t* cr, double cx, double cy, double w, double h, bool lit);
void drawGhost(cairo_t* cr, double cx, double cy, double s, Rgba body);
void drawBat(cairo_t* cr, double cx, double cy, double s, Rgba c);
void drawLightningBolt(cairo_t* cr, double x, double y, double w, double h, Rgba c);

// A labelled button body (w x h), darker and shifted down when pressed.
void drawButton(cairo_t* cr, double w, double h, const std::string& label, Rgba base, bool pressed,
                double fontSize);

}  // namespace assetgen
