// What the browser tests share: a static server on the loopback address
// for built sites, and Debian's Chromium driven by playwright-core.
import { execFileSync } from 'node:child_process';
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join, normalize } from 'node:path';
import { chromium } from 'playwright-core';

const kTypes = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream',
};

// Serves the folders of `sites` (URL prefix to folder) on 127.0.0.1 at a
// free port; resolves to the server, whose base URL is server.base.
export function serve(sites) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const prefix = Object.keys(sites).find((p) => path.startsWith(p));
    let file = prefix === undefined ? null : join(sites[prefix], path.slice(prefix.length));
    if (file && path.endsWith('/')) file = join(file, 'index.html');
    let size = -1;
    try { size = statSync(file).isFile() ? statSync(file).size : -1; } catch { size = -1; }
    if (size < 0) { response.writeHead(404); response.end(); return; }
    response.writeHead(200, { 'Content-Type': kTypes[extname(file)] || 'application/octet-stream',
                              'Content-Length': size, 'Cache-Control': 'no-store' });
    createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      server.base = `http://127.0.0.1:${server.address().port}`;
      resolve(server);
    });
  });
}

// The chromium found on PATH (or named by CHROMIUM), headless, with the
// machine's closed network left alone; the sandbox only stays off as root.
export async function launch() {
  const executablePath = process.env.CHROMIUM ||
    execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
  return chromium.launch({
    executablePath,
    headless: true,
    chromiumSandbox: process.getuid?.() !== 0,
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
}
