// With --settings-proof, the routes a restarted server proves its settings on, each answer derived
// from the environment the process was launched with, as a real server reads its settings:
//   GET /api/health              healthy (Claude available, local Whisper ready), with
//                                server_version, features.durableQueryJobs,
//                                capabilities.transcription.live (tier, commit model, effective tier),
//                                capabilities.richMedia.videoUploadV2, review_audio.adaptivePlayback,
//                                threadAttachEnabled and threadAttachSupported
//   GET /api/claude-sessions     { enabled }                       (token)
//   GET /api/meetings            { layout, root, meetings: [] }    (token); KIV_MEETINGS_ROOT is a
//                                "direct" library, else KIV_OPERATIONS_DIR a "multi_domain" one
//   GET /api/context/status      { protocol: 1, available, memory, threads } (token); a store is
//                                available when its folder exists under KIV_CONTEXT_DIR, both when
//                                KIV_SCRIPTS_DIR names a bridge
// and videoUploads.enabled in the maintenance status. To spoil one proof after a restart, a test
// writes route rules to the file named by --boot-rules: every boot adds them as scripted rules,
// which win over these answers.
'use strict';

const fs = require('fs');
const path = require('path');

const switchOn = (key) => process.env[key] === '1';

function health(identity) {
  const env = process.env;
  const tier = env.KIV_WHISPER_TRANSCRIPTION_TIER || 'balanced';
  return {
    status: 'ok',
    server: 'ok',
    server_version: identity.serverVersion,
    features: { claude: true, codex: false, durableQueryJobs: env.KIV_DURABLE_QUERY_JOBS !== '0' },
    whisper_health: { serverConfigured: true, server: true, startupState: 'ready' },
    capabilities: {
      transcription: {
        live: { requestedTier: tier, requestedCommitModel: env.KIV_WHISPER_COMMIT_MODEL || 'turbo', effectiveTier: tier },
      },
      richMedia: { videoUploadV2: { protocol: 1, available: switchOn('KIV_VIDEO_UPLOAD_V2') } },
    },
    review_audio: {
      adaptivePlayback: {
        enabled: switchOn('KIV_MEETING_AUDIO_ADAPTIVE_PLAYBACK'),
        rawPreserved: true,
        liveRecordingProtected: true,
        mode: 'retained_replay_only',
      },
    },
    threadAttachEnabled: switchOn('KIV_THREAD_ATTACH_ENABLED'),
    threadAttachSupported: true,
  };
}

function meetingsLibrary() {
  if (process.env.KIV_MEETINGS_ROOT) return { layout: 'direct', root: process.env.KIV_MEETINGS_ROOT };
  if (process.env.KIV_OPERATIONS_DIR) return { layout: 'multi_domain', root: process.env.KIV_OPERATIONS_DIR };
  return {};
}

function contextStatus() {
  const notes = process.env.KIV_CONTEXT_DIR;
  const bridge = Boolean(process.env.KIV_SCRIPTS_DIR);
  const holds = (name) => bridge || (Boolean(notes) && fs.existsSync(path.join(notes, name)));
  return {
    protocol: 1,
    available: bridge || Boolean(notes),
    memory: { available: holds('memory') },
    threads: { available: holds('threads') },
  };
}

module.exports = function createSettingsProofRoutes(context, bootRulesFile) {
  context.settingsProof = {
    maintenanceFields: () => ({
      videoUploads: { enabled: switchOn('KIV_VIDEO_UPLOAD_V2'), blocksRollback: false, receiving: 0, finalizing: 0,
        unacknowledgedPublished: 0 },
    }),
  };
  if (bootRulesFile && fs.existsSync(bootRulesFile)) {
    const problem = context.scriptedRoutes.addRules(JSON.parse(fs.readFileSync(bootRulesFile, 'utf8')));
    if (problem) throw new Error(`boot rules: ${problem}`);
  }
  const answers = {
    '/api/health': { token: false, body: () => health(context.serverState.identity) },
    '/api/claude-sessions': { token: true, body: () => ({ enabled: switchOn('KIV_CLAUDE_SESSIONS_ENABLED') }) },
    '/api/meetings': { token: true, body: () => ({ ...meetingsLibrary(), meetings: [] }) },
    '/api/context/status': { token: true, body: contextStatus },
  };
  return {
    handle(exchange) {
      const answer = answers[exchange.url.pathname];
      if (exchange.request.method !== 'GET' || !answer) return false;
      if (answer.token && !context.serverState.authorised(exchange)) return true;
      context.sendJSON(exchange.response, 200, answer.body());
      return true;
    },
  };
};
