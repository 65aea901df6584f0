// What the web page's end-to-end tests and its replay runner share: finding chromium, and
// serving the built site.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const kTypes = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.css': 'text/css', '.json': 'application/json', '.webmanifest': 'application/manifest+json' };

// The chromium that VORLANE_CHROMIUM names, or the first on the PATH; null when there is none.
export function findChromium() {
  const chosen = process.env.VORLANE_CHROMIUM;
  if (chosen) return fs.existsSync(chosen) ? chosen : null;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {
        // not here
      }
    }
  }
  return null;
}

// Serves the files of `dir` on 127.0.0.1 at a port the system picks, as a static host does:
// FILE.gz in place of FILE to a browser that accepts gzip (unless `plain`), and the `headers`
// given with every page. `hold(name)`, when given, may return a promise the answer waits for.
export async function serve(dir, { plain = false, headers = {}, hold = null } = {}) {
  const requests = [];
  const server = http.createServer(async (request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname).replace(/^\/+/, '');
    if (name === '') name = 'index.html';
    requests.push(name);
    if (hold) await hold(name);
    const file = path.join(dir, path.basename(name));
    const gzip = !plain && /\bgzip\b/.test(request.headers['accept-encoding'] || '') && fs.existsSync(`${file}.gz`);
    fs.readFile(gzip ? `${file}.gz` : file, (error, data) => {
      if (error || path.basename(name) !== name) {
        response.writeHead(404);
        response.end();
        return;
      }
      response.writeHead(200, { 'Content-Type': kTypes[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-store', ...(gzip ? { 'Content-Encoding': 'gzip', Vary: 'Accept-Encoding' } : {}),
        ...headers });
      response.end(data);
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { server, url: `http://127.0.0.1:${server.address().port}/`, requests };
}
