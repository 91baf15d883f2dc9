#pragma once
// Write-only exports of a drawing: a plain listing of node boxes and edge
// polylines, a FIG 3.2 picture and an XML document with its own document
// type. None changes the drawing, and each builds its whole text before it
// writes any of it, so a fatal error on the way writes nothing.
//
// An edge is exported as the polyline from where it leaves its source's
// outline, through the anchor point at the source when that lies outside the
// source, its bends, the anchor point at the target when outside the target,
// to where it leaves the target's outline: two points at least. The plain
// listing and the XML document take every node as a rectangle for this; the
// FIG picture takes the nodes' own shapes.

#include <iosfwd>
#include <string>

#include "_zx4_draw_undi_graph.h"

// The exported polyline of e, outlines by the nodes' own shapes. O(bends)
list<point> exported_polyline(const draw_undi_graph& d, edge e);

// "<NODELIST>" of node boxes and "<EDGELIST>" of edge polylines with their
// direction words. false when the stream fails. O(n + m + bends)
bool export_plain(const draw_undi_graph& d, std::ostream& os);

// The FIG 3.2 picture: nodes as ellipses, boxes or triangles, edges as
// polylines or (spline) as splines through their polylines cut into pieces of
// scale * step, labels as text objects where the label flags are on;
// coordinates are (int)(x * 100 * factor), y downwards, clamped to the range
// of int. false when the stream fails. O(n + m + bends), splines
// O(length / step) points each (at most 2^20 pieces per segment).
bool export_fig(const draw_undi_graph& d, std::ostream& os, bool spline = false, float step = 0.4f,
                float factor = 1.0f);

// A label as the string of a FIG text object: a backslash doubled, every
// other control character in backslash-octal form, so that nothing in it can
// end the object early; the bytes 0 and 1 cannot appear in a FIG string and
// are left out. O(label length)
std::string fig_text_string(const std::string& label);

// The XML document "Exported_Graph_Drawing" with its internal document type.
// A drawing without nodes declares its node list as possibly empty, so that
// the document stays valid. false when the stream fails. O(n + m + bends)
bool export_xml(const draw_undi_graph& d, std::ostream& os);
