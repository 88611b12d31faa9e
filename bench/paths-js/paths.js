// PathFinding.js on the maps written by bench_paths: prints "name milliseconds steps".
// Usage: node paths.js FOLDER   (each FOLDER/*.map: width, height as uint32 LE, then one byte per tile)
'use strict';
const fs = require('fs');
const path = require('path');
const PF = require('pathfinding');

const folder = process.argv[2];
for (const file of fs.readdirSync(folder).filter((f) => f.endsWith('.map')).sort()) {
  const bytes = fs.readFileSync(path.join(folder, file));
  const width = bytes.readUInt32LE(0);
  const height = bytes.readUInt32LE(4);
  const repeats = bytes.readUInt32LE(8);
  const matrix = [];
  for (let y = 0; y < height; y++) {
    const row = new Array(width);
    for (let x = 0; x < width; x++) row[x] = bytes[12 + y * width + x];
    matrix.push(row);
  }
  const grid = new PF.Grid(matrix);
  const finder = new PF.AStarFinder({ diagonalMovement: PF.DiagonalMovement.OnlyWhenNoObstacles });
  const times = [];
  let steps = 0;
  for (let i = 0; i < repeats; i++) {
    const begin = process.hrtime.bigint();
    const route = finder.findPath(0, 0, width - 1, height - 1, grid.clone());
    times.push(Number(process.hrtime.bigint() - begin) / 1e6);
    steps = route.length;
  }
  times.sort((a, b) => a - b);
  console.log(`${path.basename(file, '.map')} ${times[Math.floor(times.length / 2)].toFixed(3)} ${steps}`);
}
