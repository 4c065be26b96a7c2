// The stand-in TypeScript loader, passed to node with --import: it lets node run the fake server's
// ".ts" entry, whose text is plain JavaScript, as an ES module.
import { register } from 'node:module';

register('./typescript-as-module.mjs', import.meta.url);
