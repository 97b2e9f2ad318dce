// cairo (1.16) keeps the glyphs of every scaled font of the process in one cache of 512 pages
// and, when a font's glyph lookup ends with the cache over that, drops pages of other fonts:
// it locks each such font while it holds the cache's lock, the reverse of the order every
// glyph lookup and every font being finished takes them in. Threads drawing at once with more
// glyphs than that then wait on one another for ever (docs/decisions.md). cairo drops no page
// while any font's lookup is under way, so one lookup is kept under way for the life of the
// process: a font of our own whose one glyph is drawn by a thread that never returns. The cache
// then grows with the fonts alive (cairo still frees the glyphs of each font it finishes).
#pragma once

namespace runtime::pages {

// Holds cairo's glyph cache from dropping pages, from the first call on; the later calls do
// nothing. Whoever draws or measures text calls it before (FontFaces does).
void hold_glyph_pages();

}  // namespace runtime::pages
