// Serves the built page on 127.0.0.1 only, gzip where the browser takes it,
// with revalidation so a rebuilt game is picked up on reload.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';

const root = path.resolve(process.argv[2] || '.');
const port = Number(process.argv[3] || 8136);
const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
  '.png': 'image/png', '.json': 'application/json',
};

const server = http.createServer((req, res) => {
  if (req.method !== 'GET' && req.method !== 'HEAD') {
    res.writeHead(405).end();
    return;
  }
  let name;
  try {
    name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  } catch {
    res.writeHead(400).end();
    return;
  }
  if (name.endsWith('/')) name += 'index.html';
  // Only files under the site folder, never beside or above it.
  const file = path.resolve(root, '.' + path.posix.normalize('/' + name));
  if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    res.writeHead(404, {'Content-Type': 'text/plain'}).end('not found');
    return;
  }
  const gz = (req.headers['accept-encoding'] || '').includes('gzip') && fs.existsSync(file + '.gz');
  const sent = gz ? file + '.gz' : file;
  const st = fs.statSync(sent);
  const etag = `"${st.size.toString(16)}-${Math.floor(st.mtimeMs).toString(16)}${gz ? '-gz' : ''}"`;
  const headers = {
    'Content-Type': types[path.extname(file)] || 'application/octet-stream',
    'Cache-Control': 'no-cache', 'ETag': etag, 'Vary': 'Accept-Encoding',
  };
  if (gz) headers['Content-Encoding'] = 'gzip';
  if (req.headers['if-none-match'] === etag) {
    res.writeHead(304, headers).end();
    return;
  }
  headers['Content-Length'] = st.size;
  res.writeHead(200, headers);
  if (req.method === 'HEAD') res.end();
  else fs.createReadStream(sent).pipe(res);
});
server.listen(port, '127.0.0.1', () => {
  console.log(`School Day is at http://127.0.0.1:${server.address().port}/`);
});
