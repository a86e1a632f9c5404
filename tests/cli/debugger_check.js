// The debugger through a real client: @vscode/debugadapter-testsupport's DebugClient attaches to
// `mrv script --debug` on fixtures/debugger/target.lua and walks it as an editor would: garbage and a huge
// message first (answered, then cut off, the game going on), requests out of order, pause, a conditional
// breakpoint and a logpoint, the stack, scopes, variables (a table, a host object), evaluate, setVariable,
// steps, a stop on a frame task's error with its thread, and a disconnect while stopped that leaves the
// game to finish.
// node debugger_check.js MRV TARGET
'use strict';
const { DebugClient } = require('@vscode/debugadapter-testsupport');
const { spawn } = require('child_process');
const net = require('net');
const assert = require('assert');

const [mrv, target] = process.argv.slice(2);
const game = spawn(mrv, ['script', target, '--debug', '127.0.0.1:0'], { stdio: ['ignore', 'pipe', 'pipe'] });
let out = '', err = '';
game.stdout.on('data', d => (out += d));
let finishing = false;
const exited = new Promise(resolve =>
  game.on('exit', code => {
    resolve(code);
    if (!finishing) {
      console.error('mrv ended (' + code + ') while the test was talking to it:\n' + out + err);
      process.exit(1);
    }
  }));
const port = new Promise((resolve, reject) => {
  game.stderr.on('data', d => {
    err += d;
    const m = /debugger on 127\.0\.0\.1:(\d+)/.exec(err);
    if (m) resolve(Number(m[1]));
  });
  game.on('exit', () => reject(new Error('mrv ended before listening: ' + err)));
});

// Sends raw bytes and returns what came back before the server closed the connection.
function raw(p, bytes) {
  return new Promise((resolve, reject) => {
    const s = net.createConnection(p, '127.0.0.1', () => s.write(bytes));
    let got = '';
    s.on('data', d => (got += d));
    s.on('close', () => resolve(got));
    s.on('error', reject);
    setTimeout(() => reject(new Error('the server did not close a garbage connection')), 10000);
  });
}

async function rejected(promise, text) {
  try {
    await promise;
  } catch (e) {
    assert.ok(String(e.message).includes(text), e.message);
    return;
  }
  throw new Error('accepted: ' + text);
}

async function variables(dc, ref) {
  const r = await dc.variablesRequest({ variablesReference: ref });
  const byName = {};
  for (const v of r.body.variables) byName[v.name] = v;
  return byName;
}

async function main() {
  const p = await port;
  assert.ok((await raw(p, 'hello\r\n\r\n')).includes('a message without Content-Length'));
  assert.ok((await raw(p, 'Content-Length: 999999999\r\n\r\n')).includes('a message of 999999999 bytes'));

  const dc = new DebugClient('node', 'unused', 'mrv');
  await dc.start(p);
  await dc.initializeRequest({ adapterID: 'mrv', linesStartAt1: true, columnsStartAt1: true, pathFormat: 'path' });
  await dc.setBreakpointsRequest({
    source: { path: target },
    breakpoints: [{ line: 5, condition: 'n == 3' }, { line: 20, logMessage: 'i is {i}' }],
  });
  await dc.setExceptionBreakpointsRequest({ filters: ['errors'] });
  await dc.configurationDoneRequest();
  await rejected(dc.stackTraceRequest({ threadId: 1 }), 'running');
  await rejected(dc.nextRequest({ threadId: 1 }), 'not stopped');

  // Pause: the script waits for the global Attached, which the debugger sets.
  const paused = dc.waitForEvent('stopped', 10000);
  await dc.pauseRequest({ threadId: 1 });
  assert.strictEqual((await paused).body.reason, 'pause');
  let frames = (await dc.stackTraceRequest({ threadId: 1 })).body.stackFrames;
  await dc.evaluateRequest({ expression: 'Attached = true', frameId: frames[0].id, context: 'repl' });

  // The conditional breakpoint: the third call of bump.
  let stopped = dc.waitForEvent('stopped', 10000);
  await dc.continueRequest({ threadId: 1 });
  let ev = (await stopped).body;
  assert.strictEqual(ev.reason, 'breakpoint');
  frames = (await dc.stackTraceRequest({ threadId: ev.threadId })).body.stackFrames;
  assert.strictEqual(frames[0].line, 5);
  assert.strictEqual(frames[0].name, 'bump');
  assert.ok(frames[0].source.path.endsWith('target.lua'), frames[0].source.path);
  assert.strictEqual(frames[1].line, 20);
  const scopes = (await dc.scopesRequest({ frameId: frames[0].id })).body.scopes;
  const locals = await variables(dc, scopes[0].variablesReference);
  assert.strictEqual(locals.n.value, '3');
  assert.strictEqual(locals.before.value, '3');
  const upvalues = await variables(dc, scopes[1].variablesReference);
  const counter = await variables(dc, upvalues.Counter.variablesReference);
  assert.strictEqual(counter.count.value, '3');
  assert.strictEqual(counter.name.value, '"counter"');
  const caller = await variables(dc, (await dc.scopesRequest({ frameId: frames[1].id })).body.scopes[0].variablesReference);
  const goProps = await variables(dc, caller.go.variablesReference);
  assert.strictEqual(goProps.name.value, '"debugged"');
  assert.strictEqual((await dc.evaluateRequest({ expression: 'n * 10', frameId: frames[0].id })).body.result, '30');
  assert.strictEqual((await dc.evaluateRequest({ expression: 'go.name', frameId: frames[1].id })).body.result, '"debugged"');
  await rejected(dc.evaluateRequest({ expression: 'nosuch.field', frameId: frames[0].id }), 'nosuch');
  const set = await dc.setVariableRequest({ variablesReference: scopes[0].variablesReference, name: 'n', value: '100' });
  assert.strictEqual(set.body.value, '100');

  // Steps: over to the next line of bump, then out into the loop.
  stopped = dc.waitForEvent('stopped', 10000);
  await dc.nextRequest({ threadId: ev.threadId });
  ev = (await stopped).body;
  assert.strictEqual(ev.reason, 'step');
  frames = (await dc.stackTraceRequest({ threadId: ev.threadId })).body.stackFrames;
  assert.strictEqual(frames[0].line, 6);
  assert.strictEqual((await dc.evaluateRequest({ expression: 'Counter.count', frameId: frames[0].id })).body.result, '103');
  stopped = dc.waitForEvent('stopped', 10000);
  await dc.stepOutRequest({ threadId: ev.threadId });
  ev = (await stopped).body;
  frames = (await dc.stackTraceRequest({ threadId: ev.threadId })).body.stackFrames;
  assert.strictEqual(frames[0].name, 'main chunk');
  assert.ok(frames[0].line === 20 || frames[0].line === 21, 'stepped out to line ' + frames[0].line);

  // The frame task's error stops in its own thread.
  stopped = dc.waitForEvent('stopped', 10000);
  const logged = dc.assertOutput('console', 'i is 4', 10000);
  await dc.continueRequest({ threadId: ev.threadId });
  ev = (await stopped).body;
  assert.strictEqual(ev.reason, 'exception');
  assert.ok(ev.text.includes('a frame task failed on purpose'), ev.text);
  assert.notStrictEqual(ev.threadId, 1);
  const threads = (await dc.threadsRequest()).body.threads.map(t => t.id);
  assert.ok(threads.includes(1) && threads.includes(ev.threadId), JSON.stringify(threads));
  frames = (await dc.stackTraceRequest({ threadId: ev.threadId })).body.stackFrames;
  assert.strictEqual(frames.find(f => f.source).line, 16);
  await dc.setBreakpointsRequest({
    source: { path: target },
    breakpoints: [{ line: 20, logMessage: 'i is {i}' }, { line: 23 }],
  });
  stopped = dc.waitForEvent('stopped', 10000);
  await dc.continueRequest({ threadId: ev.threadId });
  await logged;
  ev = (await stopped).body;
  assert.strictEqual(ev.reason, 'breakpoint');
  frames = (await dc.stackTraceRequest({ threadId: ev.threadId })).body.stackFrames;
  assert.strictEqual(frames[0].line, 23);

  // Gone while stopped: the game goes on and finishes.
  finishing = true;
  await dc.disconnectRequest({});
  const code = await exited;
  assert.strictEqual(code, 0, 'mrv script exited ' + code + ': ' + err);
  assert.ok(out.includes('total 326 debugged'), out);
  console.log('debugger ok');
  passed = true;
}

// A request that is never answered leaves nothing for node to wait on: that is a failure too.
let passed = false;
process.on('beforeExit', () => {
  if (!passed) {
    console.error('the test stopped half-way (a request got no answer):\n' + out + err);
    process.exitCode = 1;
  }
});

main().catch(e => {
  console.error(e.stack || e);
  console.error('mrv output:\n' + out + err);
  game.kill();
  process.exit(1);
});
