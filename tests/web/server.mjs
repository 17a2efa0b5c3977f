// A static file server on 127.0.0.1 with a free port, for the browser tests. It answers GET and
// HEAD with the file's bytes and type, and If-Modified-Since with 304 as python's http.server
// does, and nothing else. With { compress: true } it gzips the text and the code for a client that
// accepts it, as a real host does (the benches measure the page both ways).
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const types = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png', '.svg': 'image/svg+xml', '.jpg': 'image/jpeg', '.json': 'application/json',
  '.webmanifest': 'application/manifest+json', '.txt': 'text/plain; charset=utf-8',
};

// What a host compresses: text and code. The pictures and the asset packages (WebP, MP3 and PNG
// inside) gain little and are sent as they are.
const compressible = new Set(['.html', '.js', '.wasm', '.svg', '.json', '.webmanifest', '.txt']);

// `served` lists every answer: { path, status, bytes } (bytes of the body sent).
export function startServer(root, { compress = false } = {}) {
  const served = [];
  const gzipped = new Map();  // file -> { mtimeMs, bytes }: each file compressed once
  const gzip = (file, mtimeMs, bytes) => {
    const kept = gzipped.get(file);
    if (kept && kept.mtimeMs === mtimeMs) return kept.bytes;
    const packed = zlib.gzipSync(bytes, { level: 9 });
    gzipped.set(file, { mtimeMs, bytes: packed });
    return packed;
  };
  const server = http.createServer((request, response) => {
    const url = new URL(request.url, 'http://127.0.0.1');
    let file = path.normalize(path.join(root, decodeURIComponent(url.pathname)));
    if (!file.startsWith(root) || (request.method !== 'GET' && request.method !== 'HEAD')) {
      response.writeHead(403).end();
      return;
    }
    if (fs.existsSync(file) && fs.statSync(file).isDirectory()) file = path.join(file, 'index.html');
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      const { mtimeMs } = fs.statSync(file);
      const modified = new Date(Math.floor(mtimeMs / 1000) * 1000);
      const since = Date.parse(request.headers['if-modified-since'] || '');
      if (!Number.isNaN(since) && since >= modified.getTime()) {
        served.push({ path: url.pathname, status: 304, bytes: 0 });
        response.writeHead(304, { 'Last-Modified': modified.toUTCString() }).end();
        return;
      }
      const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                        'Last-Modified': modified.toUTCString() };
      let body = bytes;
      if (compress && compressible.has(path.extname(file))) {
        headers.Vary = 'Accept-Encoding';
        if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
          body = gzip(file, mtimeMs, bytes);
          headers['Content-Encoding'] = 'gzip';
        }
      }
      headers['Content-Length'] = body.length;
      response.writeHead(200, headers);
      served.push({ path: url.pathname, status: 200, bytes: request.method === 'HEAD' ? 0 : body.length });
      response.end(request.method === 'HEAD' ? undefined : body);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      resolve({ url: `http://127.0.0.1:${port}/`, served, close: () => new Promise((done) => server.close(done)) });
    });
  });
}
