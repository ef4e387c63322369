// What a phone's browser does to a game that a desktop never does: a second finger, a touch the
// system takes away, the page open in two tabs, storage refused, no network on a later visit, and
// a browser without WebGL 2. Each case gets a profile of its own, so no storage is shared between
// them, and each fails on an error in the page's console.
import assert from 'node:assert/strict';
import { after, before, describe, it } from 'node:test';
import { gameState, launchBrowser, openPhonePage, phone, startServer, waitForState } from './browser.js';

const pause = (ms) => new Promise((r) => setTimeout(r, ms));
const onStartPanel = (s) => s.gameState === 'loaded' && s.level >= 1;
// Every note the page has put up so far (each shows for a few seconds, once).
const notes = (page) => page.evaluate(() => window.clawwardNotes());

// Touches through the browser's own touch input, one point per finger (CSS pixels).
function fingers(page) {
  const session = page.createCDPSession();
  const send = async (type, points) =>
    (await session).send('Input.dispatchTouchEvent', { type, touchPoints: points });
  return {
    down: (points) => send('touchStart', points),
    move: (points) => send('touchMove', points),
    up: (points) => send('touchEnd', points),
    cancel: () => send('touchCancel', []),
  };
}

async function startLevel(page) {
  await waitForState(page, 'the start panel', onStartPanel);
  await pause(1000);
  const touch = fingers(page);
  const at = { x: phone.width / 2, y: phone.height * 0.6, id: 1 };
  await touch.down([at]);
  await pause(100);
  await touch.up([]);
  return waitForState(page, 'the level to start', (s) => s.gameState === 'started');
}

function moved(a, b) {
  return Math.hypot(a[0] - b[0], a[2] - b[2]);
}

describe('a phone browser\'s faults', () => {
  let server, browser;

  before(async () => {
    server = await startServer();
    browser = await launchBrowser();
  });

  after(async () => {
    await browser?.close();
    server?.stop();
  });

  // Each case in a profile of its own, closed whatever the case's outcome so that the next
  // case's page is the one in front (a page behind others gets no frames).
  async function inContext(run) {
    const context = await browser.browser.createBrowserContext();
    try {
      await run(context);
    } finally {
      await context.close();
    }
  }

  it('ignores a second finger during a drag, and lifts the stick without a throw on a cancel', () =>
    inContext(async (context) => {
      const { page, errors } = await openPhonePage(context, server.url);
      await startLevel(page);
      const touch = fingers(page);
      // Down the screen, away from the landmark, so nothing stands in the hero's way.
      const first = { x: phone.width / 2, y: phone.height * 0.5, id: 1 };
      await touch.down([first]);
      for (let dy = 10; dy <= 90; dy += 10) await touch.move([{ ...first, y: first.y + dy }]);
      const dragged = { ...first, y: first.y + 90 };
      await pause(300);
      // A second finger comes down, wanders and lifts: no throw, and the first still steers.
      const second = { x: phone.width * 0.2, y: phone.height * 0.3, id: 2 };
      await touch.down([dragged, second]);
      await touch.move([dragged, { ...second, x: second.x + 60 }]);
      await touch.move([dragged]);
      const beforeLift = await gameState(page);
      await pause(500);
      const stillWalking = await gameState(page);
      assert.equal(stillWalking.page.throws, 0, 'the second finger threw the claw');
      assert.ok(moved(stillWalking.heroPosition, beforeLift.heroPosition) > 0.2,
        'the first finger stopped steering when the second lifted');
      // The system takes the touch away: the stick lets go, and the claw stays.
      await touch.cancel();
      await pause(800);
      const cancelled = await gameState(page);
      await pause(500);
      const later = await gameState(page);
      assert.equal(later.page.throws, 0, 'a cancelled touch threw the claw');
      assert.ok(moved(later.heroPosition, cancelled.heroPosition) < 0.05, 'the hero walks on after a cancel');
      assert.deepEqual(errors, []);
    }));

  it('lets a second tab play without saving, and says so', () =>
    inContext(async (context) => {
      const first = await openPhonePage(context, server.url);
      await waitForState(first.page, 'the first tab\'s start panel', onStartPanel);
      assert.deepEqual(await notes(first.page), []);
      const second = await openPhonePage(context, server.url);
      await waitForState(second.page, 'the second tab\'s start panel', onStartPanel);
      assert.deepEqual(await notes(second.page),
        ['Claw Ward is open in another tab: this tab plays without saving.']);
      assert.equal(await second.page.evaluate(() => window.clawwardSaving()), false);
      assert.equal(await first.page.evaluate(() => window.clawwardSaving()), true);
      assert.deepEqual(first.errors, []);
      assert.deepEqual(second.errors, []);
    }));

  it('plays on when the browser refuses storage, and says once that progress is not kept', () =>
    inContext(async (context) => {
      const { page, errors } = await openPhonePage(context, server.url, () => {
        // As a browser in a private mode or with storage blocked answers.
        IDBFactory.prototype.open = function () {
          throw new DOMException('The user denied permission to access the database.', 'SecurityError');
        };
      });
      await startLevel(page);
      const said = await notes(page);
      assert.equal(said.length, 1);
      assert.match(said[0], /does not keep Claw Ward's progress/);
      assert.deepEqual(errors, []);
    }));

  it('opens offline from its own cache after a first visit', () =>
    inContext(async (context) => {
      const { page, errors } = await openPhonePage(context, server.url);
      await waitForState(page, 'the start panel', onStartPanel);
      await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
      await page.waitForFunction(async () => {
        const names = await caches.keys();
        return names.length === 1 && (await (await caches.open(names[0])).keys()).length >= 7;
      }, { timeout: 30000 });
      await page.setOfflineMode(true);
      await page.reload({ waitUntil: 'load' });
      await waitForState(page, 'the start panel offline', onStartPanel);
      assert.deepEqual(errors, []);
    }));

  it('shows the downloads filling a bar on a slow connection, and the bar goes when play can start', () =>
    inContext(async (context) => {
      const slow = { download: 500000, upload: 100000, latency: 40 };
      const { page, errors } = await openPhonePage(context, server.url, null, slow);
      const widths = [];
      for (;;) {
        const seen = await page.evaluate(() => ({
          width: parseFloat(document.getElementById('fill').style.width) || 0,
          shown: document.getElementById('loading').style.display !== 'none',
        }));
        if (!seen.shown) break;
        widths.push(seen.width);
        await pause(100);
      }
      assert.ok(widths.some((w) => w > 5 && w < 95), `no progress between: ${widths}`);
      assert.deepEqual(widths, [...widths].sort((a, b) => a - b), 'the bar went back');
      await waitForState(page, 'the start panel', onStartPanel, 60000);
      assert.deepEqual(errors, []);
    }));

  it('says plainly when the browser has no WebGL 2', () =>
    inContext(async (context) => {
      const { page, errors } = await openPhonePage(context, server.url, () => {
        const real = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
        };
      });
      const message = await page.$eval('#message', (m) => (m.style.display === 'block' ? m.textContent : ''));
      assert.match(message, /has no WebGL 2/);
      assert.equal(await page.evaluate(() => typeof window.Module), 'undefined');
      assert.deepEqual(errors, []);
    }));
});
