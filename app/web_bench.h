#pragma once
// Frame timing in the browser: the overlay's text, the figures the page reads back, and the
// benchmark modes a page parameter runs instead of the game (?bench=crowd).
#include <string>

namespace engine {
class World;
}
namespace render {
class Renderer;
}

namespace app {

// After each frame: when it started and ended (emscripten_get_now, ms) and the renderer's
// share of it.
void WebFrameTimed(double startMs, double endMs, double renderMs);
// The F3 overlay's lines.
std::string WebFrameText(const engine::World& world, const render::Renderer& renderer);
// Runs the named benchmark, prints its figures and hands them to the page; 2 for an unknown
// name.
int RunWebBench(const std::string& name);

}  // namespace app
