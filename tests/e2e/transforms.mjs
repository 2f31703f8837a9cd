// Per belt, a scenario that transforms on it (and, but for olvat's order,
// finishes), and where in its trace the transformation and the finish start:
// the first cue whose role in the library is "transformation", and the first
// cue of a finish's role after it. Shared by the layout test and the
// animation-frame bench.

import { readFileSync } from 'node:fs';
import path from 'node:path';
import { nativeTrace, paths } from './support.mjs';

export const transformScenarios = [
  ['vantor', 'VantorFinishAndEject.scn'],
  ['mirel', '../../scenarios/MirelLevelsAndKeylessForm.scn'],
  ['quelm', 'QuelmBolgrimFinish.scn'],
  ['olvatdriver', '../../scenarios/OlvatPemmitAndPlintByTaps.scn'],
  ['brennock', '../../scenarios/BrennockBolgrimUndockedFinish.scn'],
  ['calvenor', 'CalvenorCorvinadeFinishes.scn'],
  ['yorvaneShot', 'YorvaneShotCorvinadeFinish.scn'],
  ['yorvaneSlash', 'YorvaneSlashCorvinadeFinish.scn'],
  ['dunmarr', 'DunmarrGaldryLever.scn'],
  ['essavel', '../../scenarios/EssavelGastrelAlternatingEndings.scn'],
];

// The roles the page flares the transformed belt on (web/main.js).
export const finishRoles = new Set(['finishName', 'finish', 'finishWeapon', 'cardFinish']);

let roles = null;

// The runner's cue starts of a scenario ({t, cue}), its transformation's
// start and its finish's (undefined where it has none).
export function transformationOf(file) {
  roles ??= new Map(JSON.parse(readFileSync(path.join(paths.library, 'manifest.json'), 'utf8')).sounds
    .map((s) => [s.name.replace(/Class$/, ''), s.role]));
  const starts = nativeTrace(path.join(paths.scenarios, file)).map((l) => /^(\d+) start (\S+)/.exec(l))
    .filter(Boolean).map((m) => ({ t: Number(m[1]), cue: m[2] }));
  const henshin = starts.find((s) => roles.get(s.cue) === 'transformation');
  const finish = henshin && starts.find((s) => s.t > henshin.t && finishRoles.has(roles.get(s.cue)));
  return { starts, henshin, finish };
}
