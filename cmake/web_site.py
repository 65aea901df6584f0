#!/usr/bin/python3
"""Assembles the web page's site folder from the build's files, as one build:

- the scripts (the page's, the program's and the service worker's) are made smaller with
  terser (web_minify.cjs, run by Node.js with NODE_PATH at TERSER_DIR, the folder that holds it);
- every file gets the build's id, a digest of all of them as built: the page's loader and
  the page (page_loading.js, index.html, where they say @VORLANE_BUILD@), the program's script (vorlane.js, a first
  line that hands the id to the loader before anything of it runs) and the program
  (vorlane.wasm, a custom section "vorlane-build"), so a page never runs parts of two builds;
- build_list.json names every file the service worker keeps, with its size and SHA-256, so
  the worker keeps a build only when each file it fetched is whole and of this build;
- service_worker.js, from its template, knows the build's id;
- FILE.gz beside each file, for servers that hand out gzip copies to browsers that take them,
  made with zopfli (its gzip is what any browser reads, a few per cent smaller than gzip -9's).

Whatever else is in the folder (files of an earlier build) is removed.

Usage: web_site.py SITE_DIR SERVICE_WORKER_TEMPLATE ZOPFLI NODE TERSER_DIR FILE...
"""
import hashlib
import json
import os
import subprocess
import sys

SECTION_NAME = b"vorlane-build"


def leb128(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        if value:
            out.append(byte | 0x80)
        else:
            out.append(byte)
            return bytes(out)


def wasm_with_build(data, build):
    """The module with a custom section that names the build, appended at its end."""
    if data[:4] != b"\0asm":
        sys.exit("web_site.py: vorlane.wasm is not a WebAssembly module")
    body = leb128(len(SECTION_NAME)) + SECTION_NAME + build.encode()
    return data + b"\0" + leb128(len(body)) + body


def stamped(name, data, build):
    if name == "vorlane.wasm":
        return wasm_with_build(data, build)
    if name == "vorlane.js":
        return ("vorlanePage.loading.programBuild('%s');\n" % build).encode() + data
    if name == "page_loading.js" and b"@VORLANE_BUILD@" not in data:
        sys.exit("web_site.py: page_loading.js has no place for the build's id")
    if name.endswith((".html", ".js", ".css", ".webmanifest")):
        return data.replace(b"@VORLANE_BUILD@", build.encode())
    return data


def write(path, data):
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def gzip_copy(zopfli, path):
    """PATH.gz from PATH: zopfli's gzip (no file name, time 0), written whole or not at all."""
    compressed = subprocess.run([zopfli, "-c", path], stdout=subprocess.PIPE, check=True).stdout
    if compressed[:2] != b"\x1f\x8b":
        sys.exit("web_site.py: %s did not write gzip for %s" % (zopfli, path))
    write(path + ".gz", compressed)


def minified(node, terser_dir, scripts):
    """The scripts {name: bytes} made smaller, each by itself."""
    script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "web_minify.cjs")
    request = json.dumps({name: data.decode("utf-8") for name, data in scripts.items()}).encode()
    done = subprocess.run([node, script], input=request, stdout=subprocess.PIPE, check=True,
                          env=dict(os.environ, NODE_PATH=terser_dir))
    return {name: text.encode("utf-8") for name, text in json.loads(done.stdout).items()}


def main():
    site, template, zopfli, node, terser_dir = sys.argv[1:6]
    files = sys.argv[6:]
    sources = {os.path.basename(path): open(path, "rb").read() for path in files}
    scripts = {name: data for name, data in sources.items() if name.endswith(".js")}
    scripts["service_worker.js"] = open(template, "rb").read()
    scripts = minified(node, terser_dir, scripts)
    worker_template = scripts.pop("service_worker.js")
    sources.update(scripts)
    digest = hashlib.sha256()
    for name in sorted(sources):
        digest.update(("%s:%s\n" % (name, hashlib.sha256(sources[name]).hexdigest())).encode())
    digest.update(hashlib.sha256(worker_template).hexdigest().encode())
    build = digest.hexdigest()[:16]

    os.makedirs(site, exist_ok=True)
    written = {}
    for name in sorted(sources):
        written[name] = stamped(name, sources[name], build)
    listing = {"build": build, "files": [
        {"name": name, "size": len(data), "sha256": hashlib.sha256(data).hexdigest()}
        for name, data in sorted(written.items())]}
    written["build_list.json"] = (json.dumps(listing, indent=1) + "\n").encode()
    written["service_worker.js"] = worker_template.replace(b"@VORLANE_BUILD@", build.encode())

    for name, data in list(written.items()):
        write(os.path.join(site, name), data)
        gzip_copy(zopfli, os.path.join(site, name))
    keep = set(written) | {name + ".gz" for name in written}
    for name in os.listdir(site):
        if name not in keep and os.path.isfile(os.path.join(site, name)):
            os.remove(os.path.join(site, name))


if __name__ == "__main__":
    main()
