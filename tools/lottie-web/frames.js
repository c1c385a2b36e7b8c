#!/usr/bin/env node
// Draws frames of Lottie files with the web player (lottie-web, SVG renderer) in headless Chromium, over a
// transparent background, as PNG files with alpha.
//
// Usage: node frames.js --chromium PATH --player lottie.min.js [--jobs N] [--timeout SECONDS] JOBS.json
// JOBS.json: [{"file": "/abs/a.json", "folder": "/abs/", "width": W, "height": H,
//              "frames": [{"frame": F, "out": "/abs/f.png"}, ...]}, ...]
// "frame" is numbered as in the file (the web player counts from the rounded "ip"); "folder" is where the file's
// external images are looked up (default: the file's folder). Up to N files are drawn at once, each by its own
// browser. A PNG is written only once it is whole (through a temporary name). Exit status 0 when
// every frame was written, 1 when some were not (one line on stderr per file says why), 2 for wrong arguments.
'use strict';

const childProcess = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const url = require('url');

function usage(message) {
    process.stderr.write(`frames.js: ${message}\n` +
        'usage: frames.js --chromium PATH --player lottie.min.js [--jobs N] [--timeout SECONDS] JOBS.json\n');
    process.exit(2);
}

function parseArguments(argv) {
    const options = {jobs: 4, timeout: 60};
    const rest = [];
    for (let i = 0; i < argv.length; ++i) {
        const name = argv[i];
        if (['--chromium', '--player', '--jobs', '--timeout'].includes(name)) {
            if (i + 1 >= argv.length) usage(`${name} needs a value`);
            options[name.slice(2)] = argv[++i];
        } else {
            rest.push(name);
        }
    }
    if (rest.length !== 1) usage('one jobs file expected');
    if (!options.chromium) usage('--chromium is missing');
    if (!options.player) usage('--player is missing');
    options.jobs = Number(options.jobs);
    options.timeout = Number(options.timeout);
    if (!Number.isInteger(options.jobs) || options.jobs < 1 || options.jobs > 64) usage('--jobs out of range');
    if (!(options.timeout > 0 && options.timeout <= 3600)) usage('--timeout out of range');
    options.jobsFile = rest[0];
    return options;
}

// The browser, driven through the DevTools protocol on the pipes of file descriptors 3 (in) and 4 (out).
class Browser {
    constructor(executable, profile) {
        const args = ['--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`, '--disable-gpu',
            '--hide-scrollbars', '--mute-audio', '--no-first-run', '--no-default-browser-check',
            '--force-color-profile=srgb', '--disable-extensions', '--disable-background-networking',
            '--disable-renderer-backgrounding', '--disable-background-timer-throttling',
            '--allow-file-access-from-files', 'about:blank'];
        // Chromium's sandbox cannot run as root; any other user keeps it.
        if (typeof process.getuid === 'function' && process.getuid() === 0) args.unshift('--no-sandbox');
        this.child = childProcess.spawn(executable, args, {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
        this.nextId = 1;
        this.pending = new Map();
        this.listeners = new Set();
        this.buffer = '';
        this.log = '';
        this.closed = false;
        this.child.stderr.on('data', (data) => { this.log = (this.log + data).slice(-2000); });
        this.child.stdio[4].on('data', (data) => this.receive(data));
        const fail = (error) => {
            this.closed = true;
            for (const {reject} of this.pending.values()) reject(error);
            this.pending.clear();
        };
        this.child.on('error', (error) => fail(new Error(`cannot start ${executable}: ${error.message}`)));
        this.child.on('exit', (code, signal) => fail(new Error(
            `the browser stopped (${signal || 'exit status ' + code}): ${this.log.trim().split('\n').pop() || ''}`)));
        this.child.stdio[3].on('error', () => {});
    }

    receive(data) {
        this.buffer += data.toString('utf8');
        let end;
        while ((end = this.buffer.indexOf('\0')) >= 0) {
            const message = JSON.parse(this.buffer.slice(0, end));
            this.buffer = this.buffer.slice(end + 1);
            if (message.id !== undefined) {
                const waiting = this.pending.get(message.id);
                if (waiting) {
                    this.pending.delete(message.id);
                    if (message.error) waiting.reject(new Error(`${waiting.method}: ${message.error.message}`));
                    else waiting.resolve(message.result);
                }
            } else {
                for (const listener of this.listeners) listener(message);
            }
        }
    }

    send(method, params = {}, sessionId = undefined) {
        if (this.closed) return Promise.reject(new Error('the browser is closed'));
        const id = this.nextId++;
        const message = {id, method, params};
        if (sessionId) message.sessionId = sessionId;
        return new Promise((resolve, reject) => {
            this.pending.set(id, {resolve, reject, method});
            this.child.stdio[3].write(JSON.stringify(message) + '\0');
        });
    }

    // Resolves with the first event of that method in that session.
    waitFor(method, sessionId) {
        return new Promise((resolve) => {
            const listener = (message) => {
                if (message.method === method && message.sessionId === sessionId) {
                    this.listeners.delete(listener);
                    resolve(message.params);
                }
            };
            this.listeners.add(listener);
        });
    }

    // Resolves once the browser process has ended (its profile folder may then be removed).
    async close() {
        const ended = new Promise((resolve) => {
            if (this.child.exitCode !== null || this.child.signalCode !== null) resolve();
            else this.child.once('exit', resolve);
        });
        if (!this.closed) this.send('Browser.close').catch(() => {});
        await Promise.race([ended, sleep(5000)]);
        if (this.child.exitCode === null && this.child.signalCode === null) {
            this.child.kill('SIGKILL');
            await ended;
        }
    }
}

function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

function withTimeout(promise, seconds, what) {
    let timer;
    const limit = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error(`${what} took more than ${seconds} s`)), seconds * 1000);
    });
    return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

function fileUrl(file) {
    return url.pathToFileURL(file).href;
}

// The page that shows one animation at width x height; window.ready settles once it is drawn, window.show(f)
// shows frame f (counted from the player's first frame) and resolves after the browser painted it.
function pageText(job, player, dataScript) {
    const folder = job.folder || path.dirname(job.file);
    const base = fileUrl(folder.endsWith(path.sep) ? folder : folder + path.sep);
    return `<!doctype html><html><head><meta charset="utf-8"><base href="${base}">
<style>html,body{margin:0;padding:0;overflow:hidden;background:transparent}
#stage{width:${job.width}px;height:${job.height}px}</style></head><body><div id="stage"></div>
<script src="${fileUrl(player)}"></script><script src="${fileUrl(dataScript)}"></script><script>
window.ready = new Promise(function (resolve, reject) {
  // A fault of the player in a later callback settles the wait as well.
  window.addEventListener('error', function (e) { reject(new Error('the player failed: ' + e.message)); });
  var data = window.animationData;
  var hasImages = (data.assets || []).some(function (a) { return typeof a.p === 'string' && !a.layers; });
  var drawn = false, images = !hasImages;
  var anim = lottie.loadAnimation({container: document.getElementById('stage'), renderer: 'svg', loop: false,
    autoplay: false, animationData: data, rendererSettings: {preserveAspectRatio: 'xMidYMid meet'}});
  window.anim = anim;
  function check() { if (drawn && images) resolve(true); }
  anim.addEventListener('DOMLoaded', function () { drawn = true; check(); });
  anim.addEventListener('loaded_images', function () { images = true; check(); });
  anim.addEventListener('data_failed', function () { reject(new Error('the player refused the data')); });
  anim.addEventListener('error', function (e) { reject(new Error('the player failed: ' + (e && e.nativeError))); });
  // The player may have finished while it was made, before the listeners were there.
  if (anim.isLoaded) { drawn = true; check(); }
});
window.show = function (frame) {
  return new Promise(function (resolve) {
    window.anim.goToAndStop(frame, true);
    requestAnimationFrame(function () { requestAnimationFrame(function () { resolve(true); }); });
  });
};
</script></body></html>`;
}

function writeWhole(file, bytes) {
    const temporary = `${file}.${process.pid}.part`;
    fs.mkdirSync(path.dirname(file), {recursive: true});
    fs.writeFileSync(temporary, bytes);
    fs.renameSync(temporary, file);
}

async function evaluate(browser, sessionId, expression) {
    const answer = await browser.send('Runtime.evaluate', {expression, awaitPromise: true, returnByValue: true},
        sessionId);
    if (answer.exceptionDetails) {
        const details = answer.exceptionDetails;
        throw new Error((details.exception && details.exception.description) || details.text);
    }
    return answer.result.value;
}

async function drawJob(browser, job, options, scratch) {
    if (!(Number.isInteger(job.width) && Number.isInteger(job.height) && job.width >= 1 && job.height >= 1 &&
          job.width <= 8192 && job.height <= 8192)) {
        throw new Error(`size out of range: ${job.width} x ${job.height}`);
    }
    let data;
    try {
        data = JSON.parse(fs.readFileSync(job.file, 'utf8').replace(/^\uFEFF/, ''));
    } catch (error) {
        throw new Error(`cannot read the file: ${error.message}`);
    }
    if (data === null || typeof data !== 'object' || Array.isArray(data)) throw new Error('not a JSON object');
    const first = Math.round(Number(data.ip) || 0);
    const dataScript = path.join(scratch, 'data.js');
    const page = path.join(scratch, 'page.html');
    fs.writeFileSync(dataScript, `window.animationData = ${JSON.stringify(data)};\n`);
    fs.writeFileSync(page, pageText(job, options.player, dataScript));

    const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
    try {
        const {sessionId} = await browser.send('Target.attachToTarget', {targetId, flatten: true});
        await browser.send('Emulation.setDeviceMetricsOverride',
            {width: job.width, height: job.height, deviceScaleFactor: 1, mobile: false}, sessionId);
        await browser.send('Emulation.setDefaultBackgroundColorOverride', {color: {r: 0, g: 0, b: 0, a: 0}},
            sessionId);
        await browser.send('Page.enable', {}, sessionId);
        const loaded = browser.waitFor('Page.loadEventFired', sessionId);
        await browser.send('Page.navigate', {url: fileUrl(page)}, sessionId);
        await loaded;
        await evaluate(browser, sessionId, 'window.ready');
        for (const frame of job.frames) {
            if (!Number.isFinite(frame.frame) || typeof frame.out !== 'string') throw new Error('bad frame entry');
            await evaluate(browser, sessionId, `window.show(${frame.frame - first})`);
            const shot = await browser.send('Page.captureScreenshot',
                {format: 'png', clip: {x: 0, y: 0, width: job.width, height: job.height, scale: 1}}, sessionId);
            writeWhole(frame.out, Buffer.from(shot.data, 'base64'));
        }
    } finally {
        await browser.send('Target.closeTarget', {targetId}).catch(() => {});
    }
}

async function main() {
    const options = parseArguments(process.argv.slice(2));
    let jobs;
    try {
        jobs = JSON.parse(fs.readFileSync(options.jobsFile, 'utf8'));
    } catch (error) {
        usage(`cannot read ${options.jobsFile}: ${error.message}`);
    }
    if (!Array.isArray(jobs)) usage('the jobs file holds no array');
    if (!fs.existsSync(options.player)) usage(`no player at ${options.player}`);
    if (jobs.length === 0) return 0;

    // One browser per worker: a page that is not in front may not be painted.
    const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'lottie-web-frames-'));
    let failed = 0;
    let next = 0;
    const worker = async (slot) => {
        const folder = path.join(scratch, `worker${slot}`);
        fs.mkdirSync(folder);
        let browser = null;
        try {
            while (next < jobs.length) {
                const job = jobs[next++];
                try {
                    if (browser === null || browser.closed) {
                        if (browser !== null) await browser.close();
                        browser = new Browser(options.chromium, path.join(folder, 'profile'));
                    }
                    await withTimeout(drawJob(browser, job, options, folder), options.timeout, 'drawing');
                } catch (error) {
                    ++failed;
                    process.stderr.write(`frames.js: ${job && job.file}: ${error.message}\n`);
                    // A page that did not finish may hold the browser up: the next file gets a new one.
                    if (browser !== null) {
                        await browser.close();
                        browser = null;
                    }
                }
            }
        } finally {
            if (browser !== null) await browser.close();
        }
    };
    try {
        await Promise.all(Array.from({length: Math.min(options.jobs, jobs.length)}, (_, slot) => worker(slot)));
    } finally {
        fs.rmSync(scratch, {recursive: true, force: true, maxRetries: 5});
    }
    return failed === 0 ? 0 : 1;
}

main().then((status) => process.exit(status), (error) => {
    process.stderr.write(`frames.js: ${error.message}\n`);
    process.exit(1);
});
