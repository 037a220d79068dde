// The tests look at the built page in distDir (see paths.js). The program's build writes it; when it is missing or
// older than the page's sources (a developer editing and re-running the tests), we build it here, into the same folder.
import { execFileSync } from 'node:child_process';
import { readdirSync, statSync } from 'node:fs';
import { join } from 'node:path';
import { distDir, repoDir, uiDir } from './paths.js';

function newestChange(path) {
  const stat = statSync(path);
  if (!stat.isDirectory()) return stat.mtimeMs;
  return Math.max(stat.mtimeMs, ...readdirSync(path).map((name) => newestChange(join(path, name))));
}

function builtAt() {
  try {
    return statSync(join(distDir, 'index.html')).mtimeMs;
  } catch {
    return -Infinity;
  }
}

export function ensureBuiltPage() {
  const sources = ['index.html', 'failure.html', 'vite.config.js', 'build', 'src', 'public'].map((name) => join(uiDir, name));
  sources.push(join(repoDir, 'manifest', 'app.json'));
  if (Math.max(...sources.map(newestChange)) <= builtAt()) return;
  execFileSync('npm', ['run', 'build'], { cwd: uiDir, stdio: ['ignore', 'ignore', 'inherit'] });
}
