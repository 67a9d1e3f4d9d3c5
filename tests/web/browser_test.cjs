// The browser build in headless Chromium, in a phone's portrait viewport with touch: the sound
// switch outlives a reload, the main screen comes up at the screen's resolution and follows a
// turn to landscape, a tap on PLAY starts a run, the device's tilt steers it, hiding the page
// pauses it, and an unsteered run ends on the game-over screen. Then a desktop-sized page steered
// with the mouse and arrows, a phone played with a gamepad, and a browser without WebGL 2, which
// must say so. The phone's screenshots are checked pixel by pixel (sky, ground, fighter, HUD,
// screens); all are kept in the folder given. No error may reach the console. Prints the page's
// frame rates in flight.
//
// Usage: node browser_test.cjs <site folder> <screenshot folder>   (tests/web/run.sh sets it up)
'use strict';
const { chromium } = require('playwright-core');
const fs = require('fs');
const http = require('http');
const path = require('path');

const site = path.resolve(process.argv[2] || 'build/web');
const shots = path.resolve(process.argv[3] || 'build/web-shots');
const phone = { width: 390, height: 844, scale: 2 };  // CSS pixels and device pixel ratio

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
  return ok;
}

function serve(folder) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
  const server = http.createServer((req, res) => {
    const name = new URL(req.url, 'http://page').pathname;
    const file = path.join(folder, path.normalize(name === '/' ? '/index.html' : name));
    if (!file.startsWith(folder)) { res.writeHead(403); res.end(); return; }
    fs.readFile(file, (err, data) => {
      if (err) { res.writeHead(404); res.end(); return; }
      res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const status = (page) => page.evaluate(() =>
  typeof Module !== 'undefined' && Module.calledRun ? JSON.parse(Module.ccall('contrail_web_status', 'string')) : {});
// Where an object is drawn, in CSS pixels from the top-left (null when it is not there).
const pointOf = (page, name) => page.evaluate((n) => JSON.parse(Module.ccall('contrail_web_point', 'string', ['string'], [n])), name);

async function waitFor(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const s = await status(page);
    if (test(s)) return s;
    if (Date.now() > end) { check(false, `${what} within ${seconds} s (last status ${JSON.stringify(s)})`); return null; }
    await page.waitForTimeout(100);
  }
}

// Counts the pixels of a screenshot that pass each test, decoded by the browser itself.
// Rectangles are in CSS pixels; kinds: "near" (within tol of rgb on every channel), "white",
// "orange", "bright" (any channel above 200).
async function count(page, png, queries) {
  return page.evaluate(async ({ b64, queries, scale }) => {
    const bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
    const image = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(image.width, image.height).getContext('2d');
    c.drawImage(image, 0, 0);
    const px = c.getImageData(0, 0, image.width, image.height).data;
    return queries.map((q) => {
      const x0 = Math.max(0, Math.round(q.x0 * scale)), x1 = Math.min(image.width, Math.round(q.x1 * scale));
      const y0 = Math.max(0, Math.round(q.y0 * scale)), y1 = Math.min(image.height, Math.round(q.y1 * scale));
      let n = 0;
      for (let y = y0; y < y1; ++y)
        for (let x = x0; x < x1; ++x) {
          const i = (y * image.width + x) * 4, r = px[i], g = px[i + 1], b = px[i + 2];
          if (q.kind === 'near') n += Math.abs(r - q.rgb[0]) < q.tol && Math.abs(g - q.rgb[1]) < q.tol && Math.abs(b - q.rgb[2]) < q.tol;
          else if (q.kind === 'white') n += r > 200 && g > 200 && b > 200;
          else if (q.kind === 'orange') n += r > 200 && g > 90 && g < 170 && b < 80;
          else if (q.kind === 'bright') n += r > 200 || g > 200 || b > 200;
        }
      return { n, of: (x1 - x0) * (y1 - y0) };
    });
  }, { b64: png.toString('base64'), queries, scale: phone.scale });
}

async function screenshot(page, name) {
  const file = path.join(shots, name);
  const png = await page.screenshot({ path: file });
  console.log(`     screenshot ${file}`);
  return png;
}

async function tilt(page, beta, gamma) {
  await page.evaluate(([b, g]) => window.dispatchEvent(new DeviceOrientationEvent('deviceorientation',
    { alpha: 0, beta: b, gamma: g, absolute: false })), [beta, gamma]);
}

async function main() {
  fs.mkdirSync(shots, { recursive: true });
  const server = await serve(site);
  const url = `http://127.0.0.1:${server.address().port}/?seed=7`;
  const browser = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/lib/chromium/chromium',
    // No GPU here: WebGL 2 through SwiftShader.
    args: ['--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=user-gesture-required'],
  });
  const context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.scale,
    isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => {
    if (m.type() === 'error') errors.push(m.text());
    if (m.type() === 'error' || m.type() === 'warning') console.log(`     console.${m.type()}: ${m.text()}`);
  });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);

  // The sound switch is kept in the browser's storage: off before a reload, still off after it.
  let s = await waitFor(page, 'the main screen', (s) => s.scene === 'MainScene', 30);
  if (!s) return finish(browser, server, errors);
  await page.waitForTimeout(2500);  // the title and buttons come in
  check(!(await status(page)).audio, 'no audio before the player has touched the page');
  const sound = await pointOf(page, 'SoundButton');
  await page.touchscreen.tap(sound[0], sound[1]);
  s = await waitFor(page, 'the sound to switch off', (s) => s.soundOn === false, 3);
  await page.waitForTimeout(2500);  // the settings reach the browser's storage within a second
  await page.reload();
  s = await waitFor(page, 'the main screen after a reload', (s) => s.scene === 'MainScene', 30);
  if (!s) return finish(browser, server, errors);
  await page.waitForTimeout(2500);  // the switch reads the stored choice as it comes in
  check((await status(page)).soundOn === false, 'the sound stays off after a reload');
  await page.touchscreen.tap(sound[0], sound[1]);
  s = await waitFor(page, 'the sound to switch on again', (s) => s.soundOn === true, 3);

  // The main screen, drawn at the phone's full resolution.
  s = await status(page);
  check(s.width === phone.width * phone.scale && s.height === phone.height * phone.scale,
        `the canvas fills the page at the device pixel ratio (${s.width}x${s.height})`);
  // Turned to landscape, the drawing buffer follows; back in portrait for the rest.
  await page.setViewportSize({ width: phone.height, height: phone.width });
  await page.waitForTimeout(300);
  s = await status(page);
  check(s.width === phone.height * phone.scale && s.height === phone.width * phone.scale,
        `turned to landscape, the canvas follows (${s.width}x${s.height})`);
  await page.setViewportSize({ width: phone.width, height: phone.height });
  await page.waitForTimeout(300);
  let png = await screenshot(page, 'main-screen.png');
  const play = await pointOf(page, 'PlayButton');
  if (!check(play && play[0] > 0 && play[0] < phone.width && play[1] > 0 && play[1] < phone.height,
             `PLAY is on the screen (at ${JSON.stringify(play)})`))
    return finish(browser, server, errors);
  {
    const [label, sky] = await count(page, png, [
      { kind: 'white', x0: play[0] - 40, x1: play[0] + 40, y0: play[1] - 15, y1: play[1] + 15 },
      { kind: 'near', rgb: s.sky, tol: 30, x0: 0, x1: phone.width, y0: 0, y1: 2 },
    ]);
    check(label.n > 40 && label.n < label.of * 0.6, `the PLAY label is drawn on its button (${label.n} white pixels)`);
    check(sky.n > sky.of / 3, `the sky is above the main screen's world (${sky.n} of ${sky.of})`);
  }
  check(s.audio, 'the audio started with the first touch');
  check(await page.evaluate(() => AL.currentCtx && AL.currentCtx.audioCtx.state) === 'running',
        'the browser lets the audio play');

  // A tap on PLAY starts a run.
  await page.touchscreen.tap(play[0], play[1]);
  s = await waitFor(page, 'the run after a tap on PLAY', (s) => s.scene === 'Gamescene' && s.player, 20);
  if (!s) return finish(browser, server, errors);

  // The way the phone is held as the run's opening ends is its level: held a little to the right
  // all through the opening, and so afterwards, the plane flies straight.
  const held = 15;
  await tilt(page, 10, held);
  const opening = s.time + 3.5;
  s = await waitFor(page, 'the run\'s opening to play', (s) => s.time > opening, 20);
  if (!s) return finish(browser, server, errors);
  {
    const x0 = s.player[0], t0 = s.time;
    s = await waitFor(page, 'two seconds of the run', (s) => s.time > t0 + 2, 20);
    if (!s) return finish(browser, server, errors);
    check(Math.abs(s.player[0] - x0) < 0.5,
          `held as it was when the run began, the plane flies straight (x moved ${(s.player[0] - x0).toFixed(2)})`);
  }

  // The tilt from there: the device's right edge down steers right, the left edge down steers
  // left. Each lean is held for up to 8 s; the plane goes its way once it has shed what it
  // carried from the lean before.
  for (const [lean, side] of [[25, 'right'], [-25, 'left']]) {
    const gamma = held + lean;
    const way = Math.sign(lean);
    await tilt(page, 10, gamma);
    let back = (await status(page)).player[0];  // the furthest it went the other way
    let dx = 0;
    for (let i = 0; i < 80 && dx * way < 3; ++i) {
      await page.waitForTimeout(100);
      await tilt(page, 10, gamma);
      s = await status(page);
      back = way > 0 ? Math.min(back, s.player[0]) : Math.max(back, s.player[0]);
      dx = s.player[0] - back;
    }
    check(Math.sign(s.acceleration[0]) === way, `tilted ${side}, the acceleration leans ${side} (${s.acceleration})`);
    check(dx * way > 1, `tilted ${side}, the plane goes ${side} (x moved ${dx.toFixed(2)})`);
  }
  await tilt(page, 10, held);
  await page.waitForTimeout(500);

  // In flight: sky over ground, the fighter in the middle, the HUD at the top.
  const flightFps = (await status(page)).fps;
  png = await screenshot(page, 'flight.png');
  s = await status(page);
  const distance = await pointOf(page, 'Distance'), kills = await pointOf(page, 'Kills');
  if (check(distance && kills, 'the HUD has its distance and kills')) {
    const w = phone.width, h = phone.height;
    const [skyTop, white, orange, skyBelow, dist, kill] = await count(page, png, [
      { kind: 'near', rgb: s.sky, tol: 30, x0: 0, x1: w, y0: 0, y1: 1 },
      { kind: 'white', x0: 0, x1: w, y0: h * 0.35, y1: h * 0.75 },
      { kind: 'orange', x0: 0, x1: w, y0: h * 0.35, y1: h * 0.75 },
      { kind: 'near', rgb: s.sky, tol: 4, x0: 0, x1: w, y0: h * 0.85, y1: h },
      { kind: 'white', x0: distance[0], x1: distance[0] + 40, y0: distance[1], y1: distance[1] + 30 },
      { kind: 'white', x0: kills[0] - 40, x1: kills[0], y0: kills[1], y1: kills[1] + 30 },
    ]);
    check(skyTop.n > skyTop.of / 3, `sky above the horizon (${skyTop.n} of ${skyTop.of})`);
    check(white.n > 100 && orange.n > 4, `the fighter is drawn (${white.n} white, ${orange.n} orange pixels)`);
    check(skyBelow.n === 0, `ground under the plane, no sky in the lower part (${skyBelow.n})`);
    check(dist.n > 10 && kill.n > 10, `the HUD's numbers are drawn (${dist.n}, ${kill.n} white pixels)`);
  }

  // Hidden (another app in front): the run waits on its pause screen.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const hiddenAt = (await status(page)).frames;
  await page.waitForTimeout(500);
  s = await status(page);
  check(s.paused && s.frames === hiddenAt, `hidden, the run pauses and no frames run (${hiddenAt} -> ${s.frames})`);
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    document.dispatchEvent(new Event('visibilitychange'));
  });
  await page.waitForTimeout(500);
  s = await status(page);
  check(s.frames > hiddenAt && s.paused, `shown again, frames run and the pause screen waits (${s.frames})`);
  const resume = await pointOf(page, 'ResumeButton');
  if (resume) await page.touchscreen.tap(resume[0], resume[1]);
  await waitFor(page, 'the run to resume from the pause screen', (s) => !s.paused, 5);

  // Unsteered, the run ends: the game-over screen.
  s = await waitFor(page, 'the game over', (s) => s.gameOver, 150);
  if (s) {
    await page.waitForTimeout(1500);
    png = await screenshot(page, 'game-over.png');
    const score = await pointOf(page, 'SCORE');
    if (check(score, 'the game-over screen has its score')) {
      const [title] = await count(page, png, [
        { kind: 'white', x0: 0, x1: phone.width, y0: score[1] - 30, y1: score[1] + 30 },
      ]);
      check(title.n > 50, `the game-over tally is drawn (${title.n} white pixels by the score)`);
    }
  }
  await desktop(browser, url);
  await gamepad(browser, url);
  await noWebGl(browser, url);
  console.log(`web: ${flightFps.toFixed(1)} frames per second in flight in headless Chromium ` +
              `(${phone.width}x${phone.height} CSS pixels at ratio ${phone.scale}, SwiftShader)`);
  return finish(browser, server, errors);
}

// A desktop browser: no touch, no sensor; the mouse presses PLAY and the arrows steer.
async function desktop(browser, url) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  if (!(await waitFor(page, 'the main screen on a desktop', (s) => s.scene === 'MainScene', 30))) return;
  await page.waitForTimeout(2500);
  const play = await pointOf(page, 'PlayButton');
  await page.mouse.click(play[0], play[1]);
  if (!(await waitFor(page, 'the run after a click on PLAY', (s) => s.scene === 'Gamescene' && s.player, 20))) return;
  await page.waitForTimeout(1500);
  const before = (await status(page)).player[0];
  await page.keyboard.down('ArrowRight');
  let s = {}, dx = 0;
  for (let i = 0; i < 60 && dx < 3; ++i) {
    await page.waitForTimeout(100);
    s = await status(page);
    dx = s.player[0] - before;
  }
  await page.keyboard.up('ArrowRight');
  check(s.acceleration[0] > 0 && dx > 1, `on a desktop the right arrow steers right (x moved ${dx.toFixed(2)})`);
  const file = path.join(shots, 'desktop-flight.png');
  await page.screenshot({ path: file });
  console.log(`     screenshot ${file}`);
  console.log(`web: ${s.fps.toFixed(1)} frames per second in flight at 1280x720 in headless Chromium (SwiftShader)`);
  check(errors.length === 0, `no error on the desktop page's console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await context.close();
}

// A phone with a gamepad, faked in the page before the game starts (the Gamepad API's list and its
// "gamepadconnected" event), in the standard layout: its A button presses PLAY, its stick steers
// both ways while the phone lies still and reports its tilt, A shoots and Start pauses and
// resumes in the run; unplugged mid-run with the stick pushed, the run goes on level and nothing
// breaks, and plugged in again it steers at once.
async function gamepad(browser, url) {
  const context = await browser.newContext({
    viewport: { width: phone.width, height: phone.height }, deviceScaleFactor: phone.scale,
    isMobile: true, hasTouch: true,
  });
  await context.addInitScript(() => {
    const pad = {
      id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
      axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    };
    let plugged = true;
    Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => [plugged ? pad : null, null, null, null] });
    const announce = (type) => {
      const e = new Event(type);
      Object.defineProperty(e, 'gamepad', { value: pad });
      window.dispatchEvent(e);
    };
    window.testPad = {
      stick(x, y) { pad.axes[0] = x; pad.axes[1] = y; pad.timestamp++; },
      button(i, down) { pad.buttons[i] = { pressed: down, touched: down, value: down ? 1 : 0 }; pad.timestamp++; },
      unplug() { plugged = false; pad.connected = false; announce('gamepaddisconnected'); },
      plug() { plugged = true; pad.connected = true; announce('gamepadconnected'); },
    };
    announce('gamepadconnected');
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  const pad = (method, ...args) => page.evaluate(([m, a]) => window.testPad[m](...a), [method, args]);
  // The page samples the pad once a frame, so a press or a release shorter than a frame is not
  // seen (a long frame, as when a screen first shows, can last a quarter of a second here): each
  // button is held until what it does is seen, and let go for two frames.
  const press = async (button, what, test) => {
    await pad('button', button, true);
    const s = await waitFor(page, what, test, 5);
    await pad('button', button, false);
    const frames = (await status(page)).frames;
    await waitFor(page, 'two frames with the button let go', (s) => s.frames >= frames + 2, 5);
    return s;
  };
  await page.goto(url);
  if (!(await waitFor(page, 'the main screen with a gamepad', (s) => s.scene === 'MainScene', 30))) return;
  await page.waitForTimeout(2500);
  if (!check(await press(0, 'the run after the pad\'s A button', (s) => s.scene === 'Gamescene' && s.player),
             'the pad\'s A button presses PLAY'))
    return context.close();
  // One touch in the top corner (no shot, no button there) lets the page ask for the tilt.
  await page.touchscreen.tap(20, 60);
  await page.waitForTimeout(1500);

  // The phone lies still and keeps reporting its level tilt; the stick steers all the same.
  for (const [x, side] of [[1, 'right'], [-1, 'left']]) {
    await pad('stick', x, 0);
    let s = await status(page);
    let back = s.player[0], dx = 0;
    for (let i = 0; i < 80 && dx * x < 3; ++i) {
      await tilt(page, 10, 0);
      await page.waitForTimeout(100);
      s = await status(page);
      back = x > 0 ? Math.min(back, s.player[0]) : Math.max(back, s.player[0]);
      dx = s.player[0] - back;
    }
    check(Math.abs(s.stick[0] - x) < 1e-3 && Math.sign(s.acceleration[0]) === x,
          `the stick pushed ${side} reads ${s.stick} and leans ${side} over the phone's level tilt (${s.acceleration})`);
    check(dx * x > 1, `the stick pushed ${side} steers the plane ${side} (x moved ${dx.toFixed(2)})`);
    if (x > 0) await screenshot(page, 'gamepad-flight.png');
  }
  await pad('stick', 0, 0);
  await tilt(page, 10, 25);
  await page.waitForTimeout(300);
  let s = await status(page);
  check(s.acceleration[0] > 0.2, `the stick let go, tilting the phone steers again (${s.acceleration})`);
  await tilt(page, 10, 0);

  // A shoots one shot; Start pauses and Start again resumes.
  const shots = s.shots;
  s = await press(0, 'a shot from the pad\'s A button', (s) => s.shots < shots);
  await page.waitForTimeout(300);
  s = await status(page);
  check(s.shots === shots - 1, `the pad's A button shoots one shot, held or not (${shots} -> ${s.shots})`);
  check(await press(9, 'the pause from the pad\'s Start', (s) => s.paused), 'the pad\'s Start pauses the run');
  check(await press(9, 'the run to resume from the pad\'s Start', (s) => !s.paused), 'the pad\'s Start again resumes it');

  // Unplugged mid-run with the stick pushed and A held: the run goes on, level, with no shot stuck.
  await pad('stick', 1, 0);
  await pad('button', 0, true);
  await page.waitForTimeout(300);
  await pad('unplug');
  const frames = (await status(page)).frames;
  await page.waitForTimeout(800);
  s = await status(page);
  check(s.frames > frames && !s.paused && s.scene === 'Gamescene' && s.stick[0] === 0 && Math.abs(s.acceleration[0]) < 0.01,
        `unplugged mid-run, the run goes on level (frames ${frames} -> ${s.frames}, stick ${s.stick}, tilt ${s.acceleration})`);
  const afterUnplug = s.shots;
  await page.waitForTimeout(500);
  check((await status(page)).shots === afterUnplug, 'nothing shoots on after the pad is gone');
  await pad('button', 0, false);
  await pad('stick', -1, 0);
  await pad('plug');
  s = await waitFor(page, 'the pad plugged in again to steer', (s) => s.stick[0] < -0.99 && s.acceleration[0] < 0, 3);
  check(s, `plugged in again, its stick steers at once (${s && s.stick})`);
  check(errors.length === 0, `no error on the gamepad page's console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await context.close();
}

// A browser without WebGL 2: the page says why the game cannot start, in one error line.
async function noWebGl(browser, url) {
  const context = await browser.newContext({ viewport: { width: 400, height: 300 } });
  await context.addInitScript(() => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : getContext.call(this, kind, ...rest);
    };
  });
  const page = await context.newPage();
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(url);
  let text = '';
  for (let i = 0; i < 100 && !/cannot start/.test(text); ++i) {
    await page.waitForTimeout(100);
    text = await page.evaluate(() => (document.getElementById('status') || {}).textContent || '');
  }
  check(text === 'Contrail cannot start: this browser offers no WebGL 2.', `without WebGL 2 the page says so ("${text}")`);
  check(errors.length === 1 && /cannot draw|no WebGL 2/.test(errors[0]),
        `... with one error line on the console (${JSON.stringify(errors)})`);
  await context.close();
}

async function finish(browser, server, errors) {
  check(errors.length === 0, `no error on the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  await browser.close();
  server.close();
  console.log(failures ? `web test: ${failures} check(s) failed` : 'web test: passed');
  process.exitCode = failures ? 1 : 0;
}

main().catch((e) => { console.error(e); process.exitCode = 1; });
