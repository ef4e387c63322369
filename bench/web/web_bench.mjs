// The web build's figures, by hand: node bench/web/web_bench.mjs (after cmake --build --preset
// web; run ./test --web once first for the npm packages). In Debian's headless Chromium, as the
// browser tests open it:
//   - the 1 000-zombie crowd frame (simulation only) in WebAssembly, beside the native
//     benchmark's same frame (build/release/bench/bench_game) on the same core, in one round;
//   - level 3 drawn at 390 x 844 x 3 with 300 walking zombies: simulation, the renderer's own
//     time and the whole frame (software WebGL here: no GPU);
//   - the first load: bytes sent compressed as a server gzips them, and page open to the
//     start panel.
// Pin the round to one core with CORE=N (default 3).
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { buildDir, gameState, launchBrowser, openPhonePage, projectRoot, startServer } from '../../tests/web/browser.js';

const core = process.env.CORE || '3';

async function benchPage(browser, url, name) {
  const { page, errors } = await openPhonePage(browser, url, () => {
    window.clawwardFigures = new Promise((resolve) => { window.clawwardResolve = resolve; });
  });
  await page.evaluate(() => { Module.clawwardBench = (f) => window.clawwardResolve(f); });
  const figures = await page.evaluate(() => window.clawwardFigures);
  if (errors.length) throw new Error(`${name}: ${errors.join('; ')}`);
  await page.close();
  return figures;
}

function nativeCrowd() {
  const exe = path.join(projectRoot, 'build', 'release', 'bench', 'bench_game');
  const out = execFileSync('taskset', ['-c', core, exe, '--benchmark_filter=BM_FrameWithWalkingZombies/zombies:1000/',
    '--benchmark_format=json'], { encoding: 'utf8', maxBuffer: 1 << 24 });
  const run = JSON.parse(out).benchmarks[0];
  return { median_us: run.median_us, p99_us: run.p99_us };
}

const server = await startServer();
// The browser on the same core as the native run; its other processes go where they will.
const browser = await launchBrowser();
try {
  execFileSync('sh', ['-c', `for p in $(pgrep -f -- "--user-data-dir=${browser.profile}"); do taskset -pc ${core} $p >/dev/null; done`]);
  const wasm = await benchPage(browser.browser, `${server.url}?bench=crowd`, 'crowd');
  const native = nativeCrowd();
  console.log(`crowd of 1000, simulation frame: wasm median ${wasm.median_us.toFixed(0)} us (p99 ${wasm.p99_us.toFixed(0)}),`
    + ` native median ${native.median_us.toFixed(0)} us (p99 ${native.p99_us.toFixed(0)}):`
    + ` ${(wasm.median_us / native.median_us).toFixed(2)} x`);
  const drawn = await benchPage(browser.browser, `${server.url}?bench=level3`, 'level3');
  console.log(`level 3, 300 zombies at ${drawn.pixels.join(' x ')}: simulation ${drawn.simulation_median_ms.toFixed(2)} ms`
    + ` (p99 ${drawn.simulation_p99_ms.toFixed(2)}), renderer ${drawn.render_cpu_median_ms.toFixed(2)} ms,`
    + ` whole frame ${drawn.frame_median_ms.toFixed(1)} ms (p99 ${drawn.frame_p99_ms.toFixed(1)})`);

  let raw = 0, gzipped = 0;
  for (const f of ['index.html', 'clawward.js', 'clawward.wasm', 'clawward.data', 'manifest.webmanifest', 'icon.svg', 'sw.js']) {
    const bytes = readFileSync(path.join(buildDir, f));
    raw += bytes.length;
    gzipped += gzipSync(bytes, { level: 6 }).length;
  }
  console.log(`first load: ${(raw / 1e6).toFixed(2)} MB, ${(gzipped / 1e6).toFixed(2)} MB gzipped`);
  // The first frame is the loading scene's; the content holds it for its loadingWaitTime before
  // the level's start panel comes up.
  const firstFrames = [], panels = [];
  for (let i = 0; i < 3; ++i) {
    const context = await browser.browser.createBrowserContext();
    const opened = Date.now();
    const { page } = await openPhonePage(context, server.url);
    let first = 0;
    for (;;) {
      const s = await gameState(page).catch(() => null);
      if (!first && s && s.frames > 0) first = Date.now() - opened;
      if (s && s.gameState === 'loaded' && s.level >= 1) break;
      await new Promise((r) => setTimeout(r, 20));
    }
    firstFrames.push(first);
    panels.push(Date.now() - opened);
    await context.close();
  }
  console.log(`page open (fresh profile) to the first frame: ${firstFrames.join(', ')} ms;`
    + ` to the start panel: ${panels.join(', ')} ms`);
} finally {
  await browser.close();
  server.stop();
}
