// The browser of the web service's tests: the system's Chromium, headless, driven by
// playwright-core. A scenario script imports `runScenario`, which reads the test's JSON input on
// stdin, starts the browser with everything it writes (profile, downloads, screenshots) inside
// the test's folder, runs the scenario and prints its JSON result on stdout, the one line the
// test reads (testing/browser_reader.h).
import { accessSync, constants, mkdirSync } from 'node:fs';
import path from 'node:path';
import { chromium } from 'playwright-core';

// Chromium as a setting names it (VOSKA_CHROMIUM), else the first `chromium` on PATH: users'
// browsers are not always where Debian puts its own.
export function chromiumPath() {
  if (process.env.VOSKA_CHROMIUM) return process.env.VOSKA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir || '.', 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error('no chromium on PATH (package chromium; or set VOSKA_CHROMIUM)');
}

async function readStdin() {
  const chunks = [];
  for await (const chunk of process.stdin) chunks.push(chunk);
  return JSON.parse(Buffer.concat(chunks).toString('utf8'));
}

// Runs `scenario(page, input, context)` in a fresh browser profile under input.folder and prints
// {"ok": true, "result": ...} or {"ok": false, "error": ...}.
export async function runScenario(scenario) {
  let context;
  let answer;
  try {
    const input = await readStdin();
    const folder = input.folder;
    mkdirSync(path.join(folder, 'downloads'), { recursive: true });
    context = await chromium.launchPersistentContext(path.join(folder, 'profile'), {
      executablePath: chromiumPath(),
      headless: true,
      // Chromium's sandbox cannot start as root; a user's run keeps it.
      chromiumSandbox: process.getuid?.() !== 0,
      // Without these, Chromium reaches out for updates, sync and field trials, which a closed
      // network refuses at every start.
      args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
        '--disable-component-update', '--disable-sync'],
      acceptDownloads: true,
      downloadsPath: path.join(folder, 'downloads'),
      viewport: { width: 1280, height: 1600 },
      locale: 'es-CO',
    });
    context.setDefaultTimeout(60000);
    const page = context.pages()[0] || await context.newPage();
    answer = { ok: true, result: await scenario(page, input, context) };
  } catch (error) {
    answer = { ok: false, error: String(error && error.stack || error) };
  }
  if (context) await context.close().catch(() => {});
  process.stdout.write(`${JSON.stringify(answer)}\n`);
}

// Saves the download that `click` starts under the folder's downloads/ as `name`; returns its path.
export async function download(page, folder, name, click) {
  const [started] = await Promise.all([page.waitForEvent('download'), click()]);
  const file = path.join(folder, 'downloads', name);
  await started.saveAs(file);
  return file;
}

// Every <img> of the page (after it has loaded) with its address and natural size: 0 for an
// image the browser could not show.
export async function images(page) {
  await page.waitForLoadState('load');
  return page.$$eval('img', (all) => all.map((img) => ({
    src: img.getAttribute('src'), complete: img.complete,
    width: img.naturalWidth, height: img.naturalHeight,
  })));
}

// Signs in on the service's form as input.user with input.password; returns once the loan list
// shows.
export async function signIn(page, input) {
  await page.goto(`${input.base}/entrar`);
  await page.fill('input[name=usuario]', input.user);
  await page.fill('input[name=clave]', input.password);
  await Promise.all([page.waitForURL('**/prestamos'), page.click('button:has-text("Entrar")')]);
}
