// Runs the native headless game with the same command function the browser tests use.
import { spawn } from 'node:child_process';
import readline from 'node:readline';

export function startNative(exe, args) {
  const child = spawn(exe, ['--headless', '--automation', ...args], { stdio: ['pipe', 'pipe', 'ignore'] });
  const lines = readline.createInterface({ input: child.stdout });
  const waiting = [];
  lines.on('line', (l) => waiting.shift()(JSON.parse(l)));
  const cmd = (line) => new Promise((resolve) => { waiting.push(resolve); child.stdin.write(line + '\n'); });
  cmd.close = () => { child.stdin.end(); };
  return cmd;
}
