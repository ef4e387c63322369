// The web build played in a real browser as a phone plays it: Debian's Chromium, headless with
// its software WebGL 2, a 390 x 844 screen at three device pixels per CSS pixel, touch. Input
// goes through the browser's touch events, never through calls into the game; the game's state
// is read back as JSON. Every step fails on an error in the page's console, and the pictures of
// the start, a throw and the win are kept in build/web-test/ to look at.
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { after, before, describe, it } from 'node:test';
import { gameState, launchBrowser, openPhonePage, phone, projectRoot, startServer, waitForState } from './browser.js';

const shots = path.join(projectRoot, 'build', 'web-test');
mkdirSync(shots, { recursive: true });

// A level's start panel is up (level 0 is the loading scene).
const started = (s) => s.gameState === 'loaded' && s.level >= 1;

// The start panel takes taps once it has settled in, as a person sees it come up.
const settle = () => new Promise((r) => setTimeout(r, 1000));

function distance(a, b) {
  return Math.hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// A finger on the glass for a tenth of a second, as a person taps.
async function tap(page, x, y) {
  await page.touchscreen.touchStart(x, y);
  await new Promise((r) => setTimeout(r, 100));
  await page.touchscreen.touchEnd();
}

// Drags a finger from `from` by steps along `by` (CSS pixels), holding it there `holdMs`.
async function drag(page, from, by, holdMs) {
  await page.touchscreen.touchStart(from[0], from[1]);
  const steps = 10;
  for (let i = 1; i <= steps; ++i)
    await page.touchscreen.touchMove(from[0] + (by[0] * i) / steps, from[1] + (by[1] * i) / steps);
  await new Promise((r) => setTimeout(r, holdMs));
}

describe('the game on a phone', () => {
  let server, browser, page, errors, url;

  before(async () => {
    server = await startServer();
    url = server.url;
    browser = await launchBrowser();
    // The phone's vibrator, recorded: each pattern the game asks for.
    ({ page, errors } = await openPhonePage(browser.browser, url, () => {
      window.vibrations = [];
      Navigator.prototype.vibrate = (pattern) => { window.vibrations.push(pattern); return true; };
    }));
  });

  after(async () => {
    await browser?.close();
    server?.stop();
  });

  it('opens on the start panel with the canvas filling the screen at full density', async () => {
    const opened = Date.now();
    await waitForState(page, 'the start panel', started);
    console.log(`figure: page open to start panel ${Date.now() - opened} ms`);
    const canvas = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, cssWidth: r.width, cssHeight: r.height,
        scrollable: document.documentElement.scrollHeight > innerHeight };
    });
    assert.deepEqual(canvas, { width: phone.width * 3, height: phone.height * 3,
      cssWidth: phone.width, cssHeight: phone.height, scrollable: false });
    await page.screenshot({ path: path.join(shots, 'start.png') });
    assert.deepEqual(errors, []);
  });

  it('starts on a tap, with the sound, steers with a drag and throws on the lift', async () => {
    await settle();
    // Browsers hold the sound until a gesture: after the first touch it plays.
    await tap(page, phone.width / 2, phone.height * 0.6);
    await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 });
    const playing = await waitForState(page, 'the level to start', (s) => s.gameState === 'started');
    // Down the screen, away from the landmark so nothing stops the hero, held long enough to
    // walk, then lifted.
    await drag(page, [phone.width / 2, phone.height * 0.5], [0, 90], 1200);
    const walked = await gameState(page);
    assert.ok(distance(walked.heroPosition, playing.heroPosition) > 0.5,
      `the hero did not move: ${playing.heroPosition} -> ${walked.heroPosition}`);
    assert.equal(walked.page.throws, 0, 'a throw before the lift');
    await page.touchscreen.touchEnd();
    await waitForState(page, 'the claw to be thrown', (s) => s.page.throws === 1, 5000);
    // The arm on its way out.
    await new Promise((r) => setTimeout(r, 150));
    await page.screenshot({ path: path.join(shots, 'throw.png') });
    assert.deepEqual(errors, []);
  });

  it('plays level 1 to its win with the autoplayer, and saves the next level', async () => {
    // The campaign's autoplayer taps the next-level button after the win, as a player does.
    await page.goto(`${url}?autoplay=campaign`, { waitUntil: 'load' });
    // Software WebGL at the phone's full density draws a few frames a second on two cores, and
    // the game's time then runs slower than the clock's: allow for it.
    const won = await waitForState(page, 'the win', (s) => s.gameState === 'win' || s.gameState === 'fail',
      600000);
    assert.equal(won.gameState, 'win');
    assert.equal(won.level, 1);
    // The win panel opens over the arena.
    await new Promise((r) => setTimeout(r, 1000));
    await page.screenshot({ path: path.join(shots, 'win.png') });
    // Saved with the win or on the next-level button, whichever the game does first; at a few
    // frames a second the button's tap comes late.
    const next = await waitForState(page, 'level 2 saved', (s) => s.save.level === 2, 180000);
    assert.ok(next.save.Coin > 0, `no coins saved: ${JSON.stringify(next.save)}`);
    // Each catch buzzes: off and on times in whole milliseconds, the first one off.
    const vibrations = await page.evaluate(() => window.vibrations);
    assert.ok(vibrations.length > 0, 'no vibration in a whole level');
    for (const pattern of vibrations) {
      assert.ok(Array.isArray(pattern) && pattern.length >= 2 && pattern.length % 2 === 0, JSON.stringify(pattern));
      assert.ok(pattern.every((ms) => Number.isInteger(ms) && ms >= 0), JSON.stringify(pattern));
      assert.ok(pattern.filter((_, i) => i % 2 === 1).every((ms) => ms > 0), JSON.stringify(pattern));
    }
    assert.deepEqual(errors, []);
  });

  it('keeps the saved level and coins across a reload', async () => {
    const before = (await gameState(page)).save;
    // The copy into the browser's storage runs after the write; give it its moment.
    await page.waitForFunction(() => !window.clawwardPersisting?.(), { timeout: 10000 });
    await page.goto(url, { waitUntil: 'load' });
    const back = await waitForState(page, 'the start panel after the reload',
      (s) => started(s) && s.level === before.level);
    assert.equal(back.save.level, before.level);
    assert.equal(back.save.Coin, before.Coin);
    assert.equal(back.level, before.level);
    assert.deepEqual(errors, []);
  });

  it('pauses with the pause panel when the page is hidden, and stays paused when shown', async () => {
    await settle();
    await tap(page, phone.width / 2, phone.height * 0.6);
    await waitForState(page, 'the level to start', (s) => s.gameState === 'started');
    assert.equal((await gameState(page)).page.paused, false);
    const other = await browser.browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, { timeout: 5000 });
    await page.bringToFront();
    await page.waitForFunction(() => !document.hidden, { timeout: 5000 });
    const shown = await waitForState(page, 'the pause panel', (s) => s.page.paused, 5000);
    const frames = shown.frames;
    await new Promise((r) => setTimeout(r, 500));
    const later = await gameState(page);
    assert.equal(later.page.paused, true);
    assert.equal(later.gameState, 'started');
    assert.ok(later.frames >= frames);
    await other.close();
    assert.deepEqual(errors, []);
  });
});
