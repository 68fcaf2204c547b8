-- The server's database. Every statement may run on an existing file: tables and indexes are
-- created only when missing. Documents are kept as JSON text in "doc" columns; the other columns
-- are what lookups and unique checks need.
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY, username TEXT UNIQUE COLLATE NOCASE, email TEXT UNIQUE COLLATE NOCASE,
  fb_id TEXT UNIQUE, device_id TEXT, is_guest INTEGER NOT NULL, password_hash TEXT,
  doc TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS users_guest_device ON users (device_id) WHERE is_guest = 1;
CREATE TABLE IF NOT EXISTS players (
  id TEXT PRIMARY KEY, user_id TEXT NOT NULL UNIQUE REFERENCES users(id), doc TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
  hash TEXT PRIMARY KEY, user_id TEXT NOT NULL REFERENCES users(id), expires_at INTEGER NOT NULL,
  revoked INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS rewards (
  player_id TEXT NOT NULL, reason TEXT NOT NULL, count INTEGER NOT NULL,
  PRIMARY KEY (player_id, reason));
CREATE TABLE IF NOT EXISTS catalog (
  kind TEXT NOT NULL, id TEXT NOT NULL, idx INTEGER NOT NULL, group_id TEXT, doc TEXT NOT NULL,
  PRIMARY KEY (kind, id));
CREATE TABLE IF NOT EXISTS configs (
  kind TEXT NOT NULL, slug TEXT NOT NULL, doc TEXT NOT NULL, PRIMARY KEY (kind, slug));
CREATE TABLE IF NOT EXISTS ad_counters (
  ad_id TEXT PRIMARY KEY, views INTEGER NOT NULL DEFAULT 0, clicks INTEGER NOT NULL DEFAULT 0,
  interstitial_views INTEGER NOT NULL DEFAULT 0, interstitial_clicks INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS analytics (
  id TEXT PRIMARY KEY, user_id TEXT NOT NULL, player_id TEXT NOT NULL, event_id TEXT NOT NULL,
  type TEXT NOT NULL, data TEXT NOT NULL, created_at TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS player_downloadables (
  player_id TEXT NOT NULL, content_id TEXT NOT NULL, added_at TEXT NOT NULL,
  PRIMARY KEY (player_id, content_id));
-- Codes belong to a number and the account that asked for one; the ticket names that account
-- in the verification page's form. The older table kept codes by number alone, verified for
-- anybody; its short-lived codes are dropped with it.
DROP TABLE IF EXISTS phone_codes;
CREATE TABLE IF NOT EXISTS phone_checks (
  phone TEXT NOT NULL, user_id TEXT NOT NULL, code TEXT NOT NULL, expires_at INTEGER NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0, verified INTEGER NOT NULL DEFAULT 0,
  ticket TEXT NOT NULL, PRIMARY KEY (phone, user_id));
CREATE TABLE IF NOT EXISTS share_hits (share_id TEXT PRIMARY KEY, hits INTEGER NOT NULL);
