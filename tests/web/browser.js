// Starts what a browser test needs: the project's own web server on a free local port, and
// Debian's Chromium, headless, with its software WebGL 2, as a phone held upright.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import assert from 'node:assert/strict';
import puppeteer from 'puppeteer-core';

const here = path.dirname(fileURLToPath(import.meta.url));
export const projectRoot = path.resolve(here, '..', '..');
export const buildDir = process.env.CLAWWARD_WEB_BUILD || path.join(projectRoot, 'build', 'web');

// A phone: 390 x 844 CSS pixels at three device pixels each, touch, portrait.
export const phone = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: false };

export async function startServer() {
  const server = spawn('python3', [path.join(projectRoot, 'scripts', 'serve_web.py'), '--dir', buildDir,
    '--host', '127.0.0.1', '--port', '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    let seen = '';
    server.stdout.on('data', (chunk) => {
      seen += chunk;
      const m = /http:\/\/localhost:(\d+)\//.exec(seen);
      if (m) resolve(`http://127.0.0.1:${m[1]}/`);
    });
    server.on('exit', (code) => reject(new Error(`the web server stopped (exit ${code})`)));
  });
  return { url, stop: () => server.kill() };
}

export async function launchBrowser() {
  const profile = mkdtempSync(path.join(tmpdir(), 'clawward-chromium-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--no-default-browser-check', `--user-data-dir=${profile}`,
    // Frames keep coming in a page the test is not looking at.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows'];
  // Chromium refuses its sandbox to root; everyone else keeps it.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args, headless: true,
    userDataDir: profile, protocolTimeout: 120000,
  });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close, profile };
}

// A page as a phone opens it, with every console error and uncaught exception collected.
// `owner` is the browser or one of its contexts (a profile of its own); `beforeLoad` runs in the
// page before any of its scripts.
// `network`, when given, is the connection to emulate (puppeteer's NetworkConditions).
export async function openPhonePage(owner, url, beforeLoad, network) {
  const page = await owner.newPage();
  const browser = owner.browser ? owner.browser() : owner;
  if (beforeLoad) await page.evaluateOnNewDocument(beforeLoad);
  if (network) await page.emulateNetworkConditions(network);
  await page.emulate({ viewport: phone, userAgent: (await browser.userAgent()).replace('Headless', '') + ' Mobile' });
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  // Only the page in front gets frames.
  await page.bringToFront();
  await page.goto(url, { waitUntil: network ? 'domcontentloaded' : 'load' });
  return { page, errors };
}

export function gameState(page) {
  return page.evaluate(() => JSON.parse(UTF8ToString(Module._clawward_state_json())));
}

// Waits until `check(state)` holds, polling the game's state; fails naming what was awaited and
// the last state seen.
export async function waitForState(page, what, check, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  let last = null;
  while (Date.now() < end) {
    last = await gameState(page).catch(() => null);
    if (last && check(last)) return last;
    await new Promise((r) => setTimeout(r, 100));
  }
  assert.fail(`timed out waiting for ${what}; last state: ${JSON.stringify(last)}`);
}
