// The site's scripts made smaller for the wire with terser: comments and spaces dropped, its
// safe rewrites, and names inside functions shortened. Names at a script's top level, which the
// page's scripts share, and every property name stay as written.
//
// Reads {"NAME": "SOURCE", ...} as JSON on standard input and writes {"NAME": "SMALLER", ...}.
'use strict';
const { minify } = require('terser');

async function main() {
  const chunks = [];
  for await (const chunk of process.stdin) chunks.push(chunk);
  const sources = JSON.parse(Buffer.concat(chunks).toString('utf8'));
  const smaller = {};
  for (const [name, source] of Object.entries(sources)) {
    const result = await minify(source, { compress: true, mangle: true, ecma: 2020 });
    if (typeof result.code !== 'string' || result.code.length === 0) throw new Error(`${name}: terser wrote nothing`);
    smaller[name] = result.code;
  }
  process.stdout.write(JSON.stringify(smaller));
}

main().catch((error) => {
  process.stderr.write(`web_minify.cjs: ${error.message}\n`);
  process.exitCode = 1;
});
