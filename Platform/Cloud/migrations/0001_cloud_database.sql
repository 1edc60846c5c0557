-- The cloud database: accounts, zones, records, shares and the change feeds.
--
-- Run by scripts/cloud-server as the cluster's superuser, in one transaction. Everything below is
-- owned by quillary_admin, which logs in never; accounts are login roles in quillary_account and
-- hold no right on any table: they reach the data only through the SECURITY DEFINER functions at
-- the end, which check session_user (a login role cannot change it) and run with a fixed
-- search_path.
--
-- Error codes (SQLSTATE) the client maps to its own errors:
--   QA00n  the account is not available; n is its status (0 could not determine, 2 restricted,
--          3 no account, 4 temporarily unavailable)
--   QP000  permission failure (the zone is readable, but this account may not do that)
--   QC000  server record changed (the expected change tag is not the stored one)
--   QN000  unknown record, QN001 unknown zone (also a zone the account may not read),
--   QN002  unknown share or invitation
--   QT000  change token expired (tombstones after it were purged, or the zone is another one)
--   QL000  limit exceeded (record size)
--   QI000  invalid arguments (names, field values)

DO $roles$
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quillary_admin') THEN
        CREATE ROLE quillary_admin NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOBYPASSRLS;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quillary_account') THEN
        CREATE ROLE quillary_account NOLOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOBYPASSRLS;
    END IF;
    EXECUTE format('REVOKE ALL ON DATABASE %I FROM PUBLIC', current_database());
    EXECUTE format('GRANT CONNECT ON DATABASE %I TO quillary_account', current_database());
END
$roles$;

REVOKE ALL ON SCHEMA public FROM PUBLIC;
CREATE SCHEMA cloud AUTHORIZATION quillary_admin;
GRANT USAGE ON SCHEMA cloud TO quillary_account;

SET ROLE quillary_admin;
SET search_path = cloud, pg_temp;
ALTER DEFAULT PRIVILEGES FOR ROLE quillary_admin IN SCHEMA cloud REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

CREATE TABLE cloud.schema_migrations (
    version integer PRIMARY KEY,
    applied_at timestamptz NOT NULL DEFAULT now()
);

-- Tunables an administrator may change: how long tombstones are kept.
CREATE TABLE cloud.settings (
    tombstone_retention interval NOT NULL DEFAULT interval '30 days',
    singleton boolean PRIMARY KEY DEFAULT true CHECK (singleton)
);
INSERT INTO cloud.settings DEFAULT VALUES;

CREATE TABLE cloud.accounts (
    name text PRIMARY KEY,
    status smallint NOT NULL DEFAULT 1 CHECK (status BETWEEN 0 AND 4),
    -- The NOTIFY channel of the account: unguessable, since LISTEN needs no right.
    channel text NOT NULL UNIQUE DEFAULT 'q' || replace(gen_random_uuid()::text, '-', ''),
    private_counter bigint NOT NULL DEFAULT 0,
    shared_counter bigint NOT NULL DEFAULT 0
);

CREATE TABLE cloud.zones (
    id bigserial PRIMARY KEY,
    owner text NOT NULL REFERENCES cloud.accounts (name) ON DELETE CASCADE,
    name text NOT NULL,
    -- Raised by one for every change of the zone, inside the writing transaction, under the row
    -- lock of the zone: changes commit in the order of their numbers.
    counter bigint NOT NULL DEFAULT 0,
    -- Tombstones up to this number are gone; a change token before it has expired.
    purged_through bigint NOT NULL DEFAULT 0,
    UNIQUE (owner, name)
);

CREATE TABLE cloud.records (
    zone_id bigint NOT NULL REFERENCES cloud.zones (id) ON DELETE CASCADE,
    name text NOT NULL,
    type text NOT NULL,
    fields jsonb NOT NULL,
    change_tag text NOT NULL,
    seq bigint NOT NULL,
    modified_at timestamptz NOT NULL DEFAULT now(),
    modified_by text NOT NULL,
    PRIMARY KEY (zone_id, name)
);
CREATE INDEX records_zone_seq ON cloud.records (zone_id, seq);

CREATE TABLE cloud.tombstones (
    zone_id bigint NOT NULL REFERENCES cloud.zones (id) ON DELETE CASCADE,
    name text NOT NULL,
    seq bigint NOT NULL,
    deleted_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (zone_id, name)
);
CREATE INDEX tombstones_zone_seq ON cloud.tombstones (zone_id, seq);

CREATE TABLE cloud.shares (
    zone_id bigint PRIMARY KEY REFERENCES cloud.zones (id) ON DELETE CASCADE,
    token text NOT NULL UNIQUE CHECK (token ~ '^[A-Za-z0-9]{32}$')
);

-- permission: 1 none, 2 read-only, 3 read-write; acceptance: 1 pending, 2 accepted, 3 removed.
CREATE TABLE cloud.participants (
    zone_id bigint NOT NULL REFERENCES cloud.shares (zone_id) ON DELETE CASCADE,
    account text NOT NULL REFERENCES cloud.accounts (name) ON DELETE CASCADE,
    permission smallint NOT NULL CHECK (permission BETWEEN 1 AND 3),
    acceptance smallint NOT NULL CHECK (acceptance BETWEEN 1 AND 3),
    PRIMARY KEY (zone_id, account)
);
CREATE INDEX participants_account ON cloud.participants (account);

-- The feed of zones per account and database (scope 0 private, 1 shared).
-- kind: 1 created, 2 deleted, 3 shared with the account, 4 accepted, 5 left (no longer readable).
CREATE TABLE cloud.database_events (
    account text NOT NULL REFERENCES cloud.accounts (name) ON DELETE CASCADE,
    scope smallint NOT NULL CHECK (scope IN (0, 1)),
    seq bigint NOT NULL,
    zone_owner text NOT NULL,
    zone_name text NOT NULL,
    kind smallint NOT NULL CHECK (kind BETWEEN 1 AND 5),
    PRIMARY KEY (account, scope, seq)
);

-- No account reads or writes a table directly; row-level security is on as a second fence.
ALTER TABLE cloud.schema_migrations ENABLE ROW LEVEL SECURITY;
ALTER TABLE cloud.settings ENABLE ROW LEVEL SECURITY;
ALTER TABLE cloud.accounts ENABLE ROW LEVEL SECURITY;
ALTER TABLE cloud.zones ENABLE ROW LEVEL SECURITY;
ALTER TABLE cloud.records ENABLE ROW LEVEL SECURITY;
ALTER TABLE cloud.tombstones ENABLE ROW LEVEL SECURITY;
ALTER TABLE cloud.shares ENABLE ROW LEVEL SECURITY;
ALTER TABLE cloud.participants ENABLE ROW LEVEL SECURITY;
ALTER TABLE cloud.database_events ENABLE ROW LEVEL SECURITY;

------------------------------------------------------------------------------------------------
-- Helpers (not callable by accounts)

CREATE FUNCTION cloud.raise(code text, message text, detail text DEFAULT '') RETURNS void
LANGUAGE plpgsql SET search_path = cloud, pg_temp AS $$
BEGIN
    RAISE EXCEPTION USING ERRCODE = code, MESSAGE = message, DETAIL = detail;
END
$$;

-- The calling account, when it is available.
CREATE FUNCTION cloud.me() RETURNS text
LANGUAGE plpgsql STABLE SET search_path = cloud, pg_temp AS $$
DECLARE
    s smallint;
BEGIN
    SELECT status INTO s FROM cloud.accounts WHERE name = session_user;
    IF NOT FOUND THEN
        PERFORM cloud.raise('QA003', 'no cloud account for this login');
    END IF;
    IF s <> 1 THEN
        PERFORM cloud.raise('QA00' || s::text, 'the cloud account is not available');
    END IF;
    RETURN session_user;
END
$$;

CREATE FUNCTION cloud.check_zone_name(zname text) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = cloud, pg_temp AS $$
BEGIN
    IF zname IS NULL OR zname !~ '^[A-Za-z0-9][A-Za-z0-9._-]{0,254}$' THEN
        PERFORM cloud.raise('QI000', 'invalid zone name');
    END IF;
END
$$;

-- What the account may do in the zone: 3 owner, 2 read-write, 1 read-only, 0 nothing.
CREATE FUNCTION cloud.access(z bigint, who text) RETURNS smallint
LANGUAGE sql STABLE SET search_path = cloud, pg_temp AS $$
    SELECT CASE
        WHEN EXISTS (SELECT 1 FROM cloud.zones WHERE id = z AND owner = who) THEN 3
        ELSE coalesce((SELECT CASE p.permission WHEN 3 THEN 2 WHEN 2 THEN 1 ELSE 0 END
                       FROM cloud.participants p
                       WHERE p.zone_id = z AND p.account = who AND p.acceptance = 2), 0)
    END::smallint
$$;

-- The zone of a database as the account sees it: the private database holds its own zones, the
-- shared database the zones of others that it accepted. A zone it may not read is unknown.
CREATE FUNCTION cloud.zone_of(scope smallint, zowner text, zname text, who text, need smallint)
RETURNS bigint
LANGUAGE plpgsql STABLE SET search_path = cloud, pg_temp AS $$
DECLARE
    z bigint;
    a smallint;
    o text := coalesce(nullif(zowner, ''), who);
BEGIN
    IF (scope = 0 AND o <> who) OR (scope = 1 AND o = who) OR scope NOT IN (0, 1) THEN
        PERFORM cloud.raise('QN001', 'zone not found', zname);
    END IF;
    SELECT id INTO z FROM cloud.zones WHERE owner = o AND name = zname;
    IF NOT FOUND THEN
        PERFORM cloud.raise('QN001', 'zone not found', zname);
    END IF;
    a := cloud.access(z, who);
    IF a = 0 THEN
        PERFORM cloud.raise('QN001', 'zone not found', zname);
    END IF;
    IF a < need THEN
        PERFORM cloud.raise('QP000', 'permission failure', zname);
    END IF;
    RETURN z;
END
$$;

-- The zones an account reads in one database.
CREATE FUNCTION cloud.readable_zones(scope smallint, who text) RETURNS SETOF bigint
LANGUAGE sql STABLE SET search_path = cloud, pg_temp AS $$
    SELECT id FROM cloud.zones WHERE scope = 0 AND owner = who
    UNION ALL
    SELECT p.zone_id FROM cloud.participants p JOIN cloud.zones z ON z.id = p.zone_id
    WHERE scope = 1 AND p.account = who AND p.acceptance = 2 AND z.owner <> who
$$;

CREATE FUNCTION cloud.notify_account(who text, payload jsonb) RETURNS void
LANGUAGE sql SET search_path = cloud, pg_temp AS $$
    SELECT pg_notify(channel, payload::text) FROM cloud.accounts WHERE name = who
$$;

-- Tells every reader of the zone that it changed; delivered when the transaction commits.
CREATE FUNCTION cloud.notify_zone(z bigint) RETURNS void
LANGUAGE sql SET search_path = cloud, pg_temp AS $$
    SELECT pg_notify(a.channel, jsonb_build_object('kind', 'zone', 'scope', r.scope,
                                                   'owner', zo.owner, 'zone', zo.name)::text)
    FROM cloud.zones zo
    JOIN LATERAL (SELECT zo.owner AS account, 0 AS scope
                  UNION ALL
                  SELECT p.account, 1 FROM cloud.participants p
                  WHERE p.zone_id = zo.id AND p.acceptance = 2) r ON true
    JOIN cloud.accounts a ON a.name = r.account
    WHERE zo.id = z
$$;

CREATE FUNCTION cloud.add_event(who text, scope smallint, zowner text, zname text, kind smallint)
RETURNS void
LANGUAGE plpgsql SET search_path = cloud, pg_temp AS $$
DECLARE
    n bigint;
BEGIN
    IF scope = 0 THEN
        UPDATE cloud.accounts SET private_counter = private_counter + 1 WHERE name = who
        RETURNING private_counter INTO n;
    ELSE
        UPDATE cloud.accounts SET shared_counter = shared_counter + 1 WHERE name = who
        RETURNING shared_counter INTO n;
    END IF;
    INSERT INTO cloud.database_events (account, scope, seq, zone_owner, zone_name, kind)
    VALUES (who, scope, n, zowner, zname, kind);
    PERFORM cloud.notify_account(who, jsonb_build_object('kind', 'database', 'scope', scope));
END
$$;

CREATE FUNCTION cloud.new_token() RETURNS text
LANGUAGE plpgsql VOLATILE SET search_path = cloud, pg_temp AS $$
DECLARE
    alphabet constant text := 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789';
    -- gen_random_uuid draws from the strong random source; random() does not.
    bytes bytea := uuid_send(gen_random_uuid()) || uuid_send(gen_random_uuid());
    t text := '';
BEGIN
    FOR i IN 0 .. 31 LOOP
        t := t || substr(alphabet, get_byte(bytes, i) % 62 + 1, 1);
    END LOOP;
    RETURN t;
END
$$;

CREATE FUNCTION cloud.check_fields(fields jsonb) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = cloud, pg_temp AS $$
BEGIN
    IF jsonb_typeof(fields) IS DISTINCT FROM 'object' THEN
        PERFORM cloud.raise('QI000', 'record fields must be an object');
    END IF;
    IF EXISTS (SELECT 1 FROM jsonb_each(fields) e(k, v)
               WHERE k !~ '^[A-Za-z_][A-Za-z0-9_]{0,254}$'
                  OR jsonb_typeof(v) <> 'array' OR jsonb_array_length(v) <> 2
                  OR v ->> 0 NOT IN ('s', 'z', 'i', 'd', 'b', 't', 'y')) THEN
        PERFORM cloud.raise('QI000', 'invalid record field');
    END IF;
    IF octet_length(fields::text) > 1048576 THEN
        PERFORM cloud.raise('QL000', 'record too large', 'at most 1048576 bytes of fields');
    END IF;
END
$$;

-- Ends the share of a zone: its participants no longer read it.
CREATE FUNCTION cloud.end_share(z bigint) RETURNS void
LANGUAGE plpgsql SET search_path = cloud, pg_temp AS $$
DECLARE
    p record;
BEGIN
    FOR p IN SELECT pa.account, zo.owner, zo.name, pa.acceptance
             FROM cloud.participants pa JOIN cloud.zones zo ON zo.id = pa.zone_id
             WHERE pa.zone_id = z ORDER BY pa.account LOOP
        IF p.acceptance <> 3 THEN
            PERFORM cloud.add_event(p.account, 1::smallint, p.owner, p.name, 5::smallint);
        END IF;
    END LOOP;
    DELETE FROM cloud.shares WHERE zone_id = z;
END
$$;

------------------------------------------------------------------------------------------------
-- What an account may call

CREATE FUNCTION cloud.schema_version() RETURNS integer
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
    SELECT coalesce(max(version), 0) FROM cloud.schema_migrations
$$;

-- The account's status (3 when the login has no account) and its notification channel; answered
-- whatever the status, so a device learns of a change.
CREATE FUNCTION cloud.account_status(OUT status smallint, OUT channel text, OUT name text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
BEGIN
    SELECT a.status, a.channel, a.name INTO status, channel, name
    FROM cloud.accounts a WHERE a.name = session_user;
    IF NOT FOUND THEN
        status := 3;
        name := session_user;
    END IF;
END
$$;

CREATE FUNCTION cloud.save_zones(names text[])
RETURNS TABLE (zone_owner text, zone_name text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
    n text;
BEGIN
    FOREACH n IN ARRAY coalesce(names, '{}') LOOP
        PERFORM cloud.check_zone_name(n);
        INSERT INTO cloud.zones (owner, name) VALUES (who, n) ON CONFLICT DO NOTHING;
        IF FOUND THEN
            PERFORM cloud.add_event(who, 0::smallint, who, n, 1::smallint);
        END IF;
        zone_owner := who;
        zone_name := n;
        RETURN NEXT;
    END LOOP;
END
$$;

-- Deleting a zone of the private database drops it with its records; deleting one of the shared
-- database leaves the share.
CREATE FUNCTION cloud.delete_zones(scope smallint, owners text[], names text[]) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
    z bigint;
BEGIN
    FOR i IN 1 .. coalesce(array_length(names, 1), 0) LOOP
        z := cloud.zone_of(scope, owners[i], names[i], who, 1::smallint);
        IF scope = 1 THEN
            UPDATE cloud.participants SET acceptance = 3 WHERE zone_id = z AND account = who;
            PERFORM cloud.add_event(who, 1::smallint, owners[i], names[i], 5::smallint);
            CONTINUE;
        END IF;
        PERFORM 1 FROM cloud.zones WHERE id = z FOR UPDATE;
        PERFORM cloud.end_share(z);
        DELETE FROM cloud.zones WHERE id = z;
        PERFORM cloud.add_event(who, 0::smallint, who, names[i], 2::smallint);
    END LOOP;
END
$$;

CREATE FUNCTION cloud.fetch_zones(scope smallint)
RETURNS TABLE (zone_owner text, zone_name text, is_shared boolean)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
    SELECT z.owner, z.name, EXISTS (SELECT 1 FROM cloud.shares s WHERE s.zone_id = z.id)
    FROM cloud.zones z
    WHERE z.id IN (SELECT cloud.readable_zones(scope, cloud.me()))
    ORDER BY z.owner, z.name
$$;

-- Saves and deletes records across zones of one database in one transaction. saves: an array of
-- {"owner", "zone", "name", "type", "fields", "expect" (change tag or null), "force" (bool)};
-- deletes: an array of {"owner", "zone", "name"}. Answers the saved records' new change tags in
-- the order of the saves. A save without "force" must name the stored change tag (none when the
-- record is new). A failing item rolls everything back and names its index in the detail.
CREATE FUNCTION cloud.modify_records(scope smallint, saves jsonb, deletes jsonb)
RETURNS TABLE (change_tag text, modified_ms bigint)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
    item jsonb;
    idx integer := 0;
    z bigint;
    touched bigint[] := '{}';
    zone_list bigint[];
    counter_list bigint[];
    pos integer;
    stored record;
    n bigint;
    tag text;
    purged bigint;
    now_ms bigint := (extract(epoch FROM clock_timestamp()) * 1000)::bigint;
BEGIN
    IF jsonb_typeof(coalesce(saves, '[]')) <> 'array' OR jsonb_typeof(coalesce(deletes, '[]')) <> 'array' THEN
        PERFORM cloud.raise('QI000', 'saves and deletes must be arrays');
    END IF;
    -- Every zone first, locked in the order of their ids, so two batches never wait on each other
    -- in a circle.
    FOR item IN SELECT * FROM jsonb_array_elements(coalesce(saves, '[]'))
                UNION ALL SELECT * FROM jsonb_array_elements(coalesce(deletes, '[]')) LOOP
        PERFORM cloud.check_zone_name(item ->> 'zone');
        touched := touched || cloud.zone_of(scope, item ->> 'owner', item ->> 'zone', who, 2::smallint);
    END LOOP;
    -- The counters are counted here and written once per zone at the end: the rows are locked
    -- until the transaction ends, so nobody else numbers a change of these zones meanwhile.
    SELECT array_agg(l.id ORDER BY l.id), array_agg(l.counter ORDER BY l.id) INTO zone_list, counter_list
    FROM (SELECT zo.id, zo.counter FROM cloud.zones zo WHERE zo.id = ANY (touched) ORDER BY zo.id FOR UPDATE) l;

    FOR item IN SELECT * FROM jsonb_array_elements(coalesce(saves, '[]')) LOOP
        z := touched[idx + 1];
        IF (item ->> 'name') IS NULL OR (item ->> 'name') !~ '^[^[:cntrl:]]{1,255}$' THEN
            PERFORM cloud.raise('QI000', 'invalid record name', idx::text);
        END IF;
        IF (item ->> 'type') IS NULL OR (item ->> 'type') !~ '^[A-Za-z_][A-Za-z0-9_.]{0,254}$' THEN
            PERFORM cloud.raise('QI000', 'invalid record type', idx::text);
        END IF;
        PERFORM cloud.check_fields(item -> 'fields');
        IF item ->> 'type' = 'cloudkit.share' THEN
            IF cloud.access(z, who) <> 3 THEN
                PERFORM cloud.raise('QP000', 'only the owner changes a share', idx::text);
            END IF;
            IF item ->> 'name' <> 'cloudkit.zoneshare' THEN
                PERFORM cloud.raise('QI000', 'a share record is named cloudkit.zoneshare', idx::text);
            END IF;
        END IF;
        SELECT r.type, r.change_tag INTO stored FROM cloud.records r
        WHERE r.zone_id = z AND r.name = item ->> 'name';
        IF FOUND AND stored.type <> item ->> 'type' THEN
            PERFORM cloud.raise('QI000', 'a record keeps its type', idx::text);
        END IF;
        IF NOT coalesce((item ->> 'force')::boolean, false)
           AND (CASE WHEN FOUND THEN stored.change_tag ELSE NULL END) IS DISTINCT FROM (item ->> 'expect') THEN
            PERFORM cloud.raise('QC000', 'server record changed',
                                idx::text || ' ' || coalesce(CASE WHEN FOUND THEN stored.change_tag END, ''));
        END IF;
        pos := array_position(zone_list, z);
        counter_list[pos] := counter_list[pos] + 1;
        n := counter_list[pos];
        tag := replace(gen_random_uuid()::text, '-', '');
        INSERT INTO cloud.records AS r (zone_id, name, type, fields, change_tag, seq, modified_at, modified_by)
        VALUES (z, item ->> 'name', item ->> 'type', item -> 'fields', tag, n, to_timestamp(now_ms / 1000.0), who)
        ON CONFLICT (zone_id, name) DO UPDATE
            SET fields = excluded.fields, change_tag = excluded.change_tag, seq = excluded.seq,
                modified_at = excluded.modified_at, modified_by = excluded.modified_by;
        DELETE FROM cloud.tombstones t WHERE t.zone_id = z AND t.name = item ->> 'name';
        IF item ->> 'type' = 'cloudkit.share' THEN
            INSERT INTO cloud.shares (zone_id, token) VALUES (z, cloud.new_token()) ON CONFLICT DO NOTHING;
        END IF;
        change_tag := tag;
        modified_ms := now_ms;
        RETURN NEXT;
        idx := idx + 1;
    END LOOP;

    FOR item IN SELECT * FROM jsonb_array_elements(coalesce(deletes, '[]')) LOOP
        z := touched[idx + 1];
        SELECT r.type INTO stored FROM cloud.records r WHERE r.zone_id = z AND r.name = item ->> 'name';
        IF FOUND THEN
            IF stored.type = 'cloudkit.share' THEN
                IF cloud.access(z, who) <> 3 THEN
                    PERFORM cloud.raise('QP000', 'only the owner deletes a share', idx::text);
                END IF;
                PERFORM cloud.end_share(z);
            END IF;
            pos := array_position(zone_list, z);
            counter_list[pos] := counter_list[pos] + 1;
            n := counter_list[pos];
            DELETE FROM cloud.records r WHERE r.zone_id = z AND r.name = item ->> 'name';
            INSERT INTO cloud.tombstones AS t (zone_id, name, seq, deleted_at)
            VALUES (z, item ->> 'name', n, clock_timestamp())
            ON CONFLICT (zone_id, name) DO UPDATE SET seq = excluded.seq, deleted_at = excluded.deleted_at;
            -- Tombstones are kept for the retention of the settings; a token older than a purged
            -- one has expired.
            WITH gone AS (
                DELETE FROM cloud.tombstones t
                WHERE t.zone_id = z AND t.deleted_at < clock_timestamp() - (SELECT tombstone_retention FROM cloud.settings)
                RETURNING t.seq)
            SELECT max(seq) INTO purged FROM gone;
            IF purged IS NOT NULL THEN
                UPDATE cloud.zones SET purged_through = greatest(purged_through, purged) WHERE id = z;
            END IF;
        END IF;
        idx := idx + 1;
    END LOOP;

    UPDATE cloud.zones zo SET counter = c.counter
    FROM unnest(zone_list, counter_list) c(id, counter)
    WHERE zo.id = c.id AND zo.counter <> c.counter;
    FOR z IN SELECT unnest(zone_list) LOOP
        PERFORM cloud.notify_zone(z);
    END LOOP;
END
$$;

-- The records of the given ids (an array of {"owner", "zone", "name"}) that exist; keys limits
-- the fields returned (null: all).
CREATE FUNCTION cloud.fetch_records(scope smallint, ids jsonb, keys text[])
RETURNS TABLE (zone_owner text, zone_name text, name text, type text, fields jsonb,
               change_tag text, modified_ms bigint)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
    item jsonb;
    z bigint;
BEGIN
    FOR item IN SELECT * FROM jsonb_array_elements(coalesce(ids, '[]')) LOOP
        z := cloud.zone_of(scope, item ->> 'owner', item ->> 'zone', who, 1::smallint);
        RETURN QUERY
            SELECT zo.owner, zo.name, r.name, r.type,
                   CASE WHEN keys IS NULL THEN r.fields
                        ELSE coalesce((SELECT jsonb_object_agg(e.k, e.v) FROM jsonb_each(r.fields) e(k, v)
                                       WHERE e.k = ANY (keys)), '{}') END,
                   r.change_tag, (extract(epoch FROM r.modified_at) * 1000)::bigint
            FROM cloud.records r JOIN cloud.zones zo ON zo.id = r.zone_id
            WHERE r.zone_id = z AND r.name = item ->> 'name';
    END LOOP;
END
$$;

-- One page of a query: records of a type in one zone, or in every zone of the database the account
-- reads, sorted by one field (or by zone and name) with the zone and the name breaking ties, after
-- the position of a cursor (after_value, after_zone, after_name). The statement is put together
-- from fixed parts only; every value, the sort key included, is a parameter.
CREATE FUNCTION cloud.query_records(scope smallint, zowner text, zname text, rtype text, keys text[],
                                    sort_key text, descending boolean, lim integer,
                                    after_value jsonb, after_zone bigint, after_name text)
RETURNS TABLE (zone_id bigint, zone_owner text, zone_name text, name text, fields jsonb,
               change_tag text, modified_ms bigint, sort_value jsonb)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
    zones bigint[];
    dir text := CASE WHEN descending THEN 'DESC' ELSE 'ASC' END;
    cmp text := CASE WHEN descending THEN '<' ELSE '>' END;
    sv text := CASE WHEN sort_key IS NULL THEN '''null''::jsonb'
                    ELSE 'coalesce(r.fields -> $3, ''null''::jsonb)' END;
    sql text;
    projection text;
BEGIN
    IF zname IS NOT NULL THEN
        zones := ARRAY[cloud.zone_of(scope, zowner, zname, who, 1::smallint)];
    ELSE
        zones := ARRAY(SELECT cloud.readable_zones(scope, who) ORDER BY 1);
    END IF;
    IF sort_key IS NOT NULL AND sort_key !~ '^[A-Za-z_][A-Za-z0-9_]{0,254}$' THEN
        PERFORM cloud.raise('QI000', 'invalid sort key');
    END IF;
    -- One statement of fixed parts: the first page and the ones after a cursor get their own, so
    -- the position is an index condition and a page reads only its own rows; one zone is an
    -- equality, so the primary key gives the order of names as they are read. Only the desired
    -- keys come back: an object built from them by position (never from their text; a missing
    -- key is null there and the client skips it), or for many keys the fields filtered.
    IF keys IS NULL THEN
        projection := 'r.fields';
    ELSIF cardinality(keys) = 0 THEN
        projection := '''{}''::jsonb';
    ELSIF cardinality(keys) <= 50 THEN
        SELECT 'jsonb_build_object(' || string_agg(format('$8[%s], r.fields -> $8[%s]', i, i), ', ') || ')'
        INTO projection FROM generate_series(1, cardinality(keys)) i;
    ELSE
        projection := 'coalesce((SELECT jsonb_object_agg(e.k, e.v) FROM jsonb_each(r.fields) e(k, v) '
                      'WHERE e.k = ANY ($8)), ''{}'')';
    END IF;
    sql := format('SELECT r.zone_id, zo.owner, zo.name, r.name, %s, r.change_tag, '
                  '(extract(epoch FROM r.modified_at) * 1000)::bigint, %s '
                  'FROM cloud.records r JOIN cloud.zones zo ON zo.id = r.zone_id '
                  'WHERE %s AND r.type = $2', projection, sv,
                  CASE WHEN cardinality(zones) = 1 THEN 'r.zone_id = ($1)[1]' ELSE 'r.zone_id = ANY ($1)' END);
    IF after_zone IS NOT NULL THEN
        IF sort_key IS NULL THEN
            sql := sql || format(' AND (r.zone_id, r.name) %s ($6, $7)', cmp);
        ELSE
            sql := sql || format(' AND (%s, r.zone_id, r.name) %s ($5, $6, $7)', sv, cmp);
        END IF;
    END IF;
    IF sort_key IS NULL THEN
        sql := sql || format(' ORDER BY r.zone_id %s, r.name %s LIMIT $4', dir, dir);
    ELSE
        sql := sql || format(' ORDER BY %s %s, r.zone_id %s, r.name %s LIMIT $4', sv, dir, dir, dir);
    END IF;
    RETURN QUERY EXECUTE sql
        USING zones, rtype, sort_key, lim, after_value, after_zone, after_name, keys;
END
$$;

-- The changes of a zone after a change number: saved records and tombstones in the order of their
-- numbers, at most lim + 1 (one more tells the caller that more are coming), after a first row
-- of number 0 that names the zone. token_zone is the zone the number belongs to (null: no token,
-- everything from the start without tombstones).
CREATE FUNCTION cloud.zone_changes(scope smallint, zowner text, zname text, token_zone bigint,
                                   since bigint, lim integer)
RETURNS TABLE (zone_id bigint, seq bigint, name text, type text, fields jsonb, change_tag text,
               modified_ms bigint, deleted boolean)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
    z bigint := cloud.zone_of(scope, zowner, zname, who, 1::smallint);
    purged bigint;
BEGIN
    SELECT purged_through INTO purged FROM cloud.zones WHERE id = z;
    IF token_zone IS NOT NULL AND (token_zone <> z OR since < purged) THEN
        PERFORM cloud.raise('QT000', 'change token expired', zname);
    END IF;
    RETURN QUERY
        SELECT c.zid, c.cseq, c.cname, c.ctype, c.cfields, c.ctag, c.cmodified, c.cdeleted
        FROM (SELECT z AS zid, 0::bigint AS cseq, NULL::text AS cname, NULL::text AS ctype,
                     NULL::jsonb AS cfields, NULL::text AS ctag, NULL::bigint AS cmodified,
                     NULL::boolean AS cdeleted
              UNION ALL
              SELECT r.zone_id AS zid, r.seq AS cseq, r.name AS cname, r.type AS ctype, r.fields AS cfields,
                     r.change_tag AS ctag, (extract(epoch FROM r.modified_at) * 1000)::bigint AS cmodified,
                     false AS cdeleted
              FROM cloud.records r WHERE r.zone_id = z AND r.seq > coalesce(since, 0)
              UNION ALL
              SELECT t.zone_id, t.seq, t.name, NULL, NULL, NULL, NULL, true
              FROM cloud.tombstones t
              WHERE token_zone IS NOT NULL AND t.zone_id = z AND t.seq > since) c
        ORDER BY c.cseq
        LIMIT lim + 2;
END
$$;

-- The feed of zones of one database after a number, at most lim + 1 entries.
CREATE FUNCTION cloud.database_changes(scope smallint, since bigint, lim integer)
RETURNS TABLE (seq bigint, zone_owner text, zone_name text, kind smallint)
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
    SELECT e.seq, e.zone_owner, e.zone_name, e.kind FROM cloud.database_events e
    WHERE e.account = cloud.me() AND e.scope = database_changes.scope AND e.seq > coalesce(since, 0)
    ORDER BY e.seq LIMIT lim + 1
$$;

-- The participants of a share the account reads; the invitation token only for its owner.
CREATE FUNCTION cloud.share_participants(scope smallint, zowner text, zname text)
RETURNS TABLE (member text, perm smallint, accepted smallint, is_owner boolean, token text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
    z bigint := cloud.zone_of(scope, zowner, zname, who, 1::smallint);
    t text;
BEGIN
    SELECT s.token INTO t FROM cloud.shares s WHERE s.zone_id = z;
    IF NOT FOUND THEN
        PERFORM cloud.raise('QN002', 'the zone is not shared', zname);
    END IF;
    RETURN QUERY
        SELECT zo.owner, 3::smallint, 2::smallint, true,
               CASE WHEN zo.owner = who THEN t END
        FROM cloud.zones zo WHERE zo.id = z
        UNION ALL
        SELECT p.account, p.permission, p.acceptance, false, NULL::text
        FROM cloud.participants p WHERE p.zone_id = z;
END
$$;

-- The owner invites an account, or changes its permission; a removed participant is invited again.
CREATE FUNCTION cloud.share_set_participant(zname text, member text, perm smallint) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
    z bigint := cloud.zone_of(0::smallint, who, zname, who, 3::smallint);
    before smallint;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM cloud.shares s WHERE s.zone_id = z) THEN
        PERFORM cloud.raise('QN002', 'the zone is not shared', zname);
    END IF;
    IF perm IS NULL OR perm NOT IN (1, 2, 3) THEN
        PERFORM cloud.raise('QI000', 'invalid permission');
    END IF;
    IF member = who OR NOT EXISTS (SELECT 1 FROM cloud.accounts a WHERE a.name = member) THEN
        PERFORM cloud.raise('QN000', 'no such account', member);
    END IF;
    PERFORM 1 FROM cloud.zones zo WHERE zo.id = z FOR UPDATE;
    SELECT p.acceptance INTO before FROM cloud.participants p WHERE p.zone_id = z AND p.account = member;
    INSERT INTO cloud.participants AS p (zone_id, account, permission, acceptance)
    VALUES (z, member, perm, 1)
    ON CONFLICT ON CONSTRAINT participants_pkey DO UPDATE
        SET permission = excluded.permission,
            acceptance = CASE WHEN p.acceptance = 3 THEN 1 ELSE p.acceptance END;
    IF before IS NULL OR before = 3 THEN
        PERFORM cloud.add_event(member, 1::smallint, who, zname, 3::smallint);
    ELSE
        PERFORM cloud.notify_zone(z);
    END IF;
END
$$;

-- The owner removes a participant.
CREATE FUNCTION cloud.share_remove_participant(zname text, member text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
    z bigint := cloud.zone_of(0::smallint, who, zname, who, 3::smallint);
BEGIN
    UPDATE cloud.participants p SET acceptance = 3
    WHERE p.zone_id = z AND p.account = member AND p.acceptance <> 3;
    IF FOUND THEN
        PERFORM cloud.add_event(member, 1::smallint, who, zname, 5::smallint);
        PERFORM cloud.notify_zone(z);
    END IF;
END
$$;

-- An invited account accepts: its own entry only.
CREATE FUNCTION cloud.share_accept(invitation text, OUT zone_owner text, OUT zone_name text)
LANGUAGE plpgsql SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
    z bigint;
BEGIN
    SELECT zo.id, zo.owner, zo.name INTO z, zone_owner, zone_name
    FROM cloud.shares s JOIN cloud.zones zo ON zo.id = s.zone_id
    JOIN cloud.participants p ON p.zone_id = s.zone_id AND p.account = who AND p.acceptance IN (1, 2)
    WHERE s.token = invitation;
    IF NOT FOUND THEN
        PERFORM cloud.raise('QN002', 'no share for this invitation');
    END IF;
    UPDATE cloud.participants SET acceptance = 2 WHERE zone_id = z AND account = who AND acceptance = 1;
    IF FOUND THEN
        PERFORM cloud.add_event(who, 1::smallint, zone_owner, zone_name, 4::smallint);
        PERFORM cloud.notify_zone(z);
    END IF;
END
$$;

-- A participant leaves: its own entry only.
CREATE FUNCTION cloud.share_leave(zowner text, zname text) RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
    z bigint;
BEGIN
    SELECT zo.id INTO z FROM cloud.zones zo JOIN cloud.participants p ON p.zone_id = zo.id
    WHERE zo.owner = zowner AND zo.name = zname AND p.account = who AND p.acceptance IN (1, 2);
    IF NOT FOUND THEN
        PERFORM cloud.raise('QN001', 'zone not found', zname);
    END IF;
    UPDATE cloud.participants SET acceptance = 3 WHERE zone_id = z AND account = who;
    PERFORM cloud.add_event(who, 1::smallint, zowner, zname, 5::smallint);
    PERFORM cloud.notify_zone(z);
END
$$;

-- What an invitation is about, for the invited account only (and the owner): the same answer for
-- a token that does not exist and one meant for someone else.
CREATE FUNCTION cloud.share_metadata(invitation text)
RETURNS TABLE (zone_owner text, zone_name text, permission smallint, acceptance smallint,
               share_fields jsonb, change_tag text)
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = cloud, pg_temp AS $$
DECLARE
    who text := cloud.me();
BEGIN
    RETURN QUERY
        SELECT zo.owner, zo.name,
               CASE WHEN zo.owner = who THEN 3::smallint ELSE p.permission END,
               CASE WHEN zo.owner = who THEN 2::smallint ELSE p.acceptance END,
               r.fields, r.change_tag
        FROM cloud.shares s JOIN cloud.zones zo ON zo.id = s.zone_id
        LEFT JOIN cloud.participants p ON p.zone_id = s.zone_id AND p.account = who
        LEFT JOIN cloud.records r ON r.zone_id = s.zone_id AND r.name = 'cloudkit.zoneshare'
        WHERE s.token = invitation AND (zo.owner = who OR p.acceptance IN (1, 2));
    IF NOT FOUND THEN
        PERFORM cloud.raise('QN002', 'no share for this invitation');
    END IF;
END
$$;

------------------------------------------------------------------------------------------------
-- Administration (run by the cluster's superuser through scripts/cloud-server)

CREATE FUNCTION cloud.admin_set_status(account text, status smallint) RETURNS void
LANGUAGE plpgsql SET search_path = cloud, pg_temp AS $$
BEGIN
    UPDATE cloud.accounts a SET status = admin_set_status.status WHERE a.name = account;
    IF NOT FOUND THEN
        PERFORM cloud.raise('QN000', 'no such account', account);
    END IF;
    PERFORM cloud.notify_account(account, jsonb_build_object('kind', 'account'));
END
$$;

RESET ROLE;

-- Creating a login role needs the superuser; the function runs with the caller's rights.
CREATE FUNCTION cloud.admin_create_account(account text, password text) RETURNS boolean
LANGUAGE plpgsql SET search_path = cloud, pg_temp AS $$
BEGIN
    IF account !~ '^[a-z_][a-z0-9_]{0,62}$' OR account LIKE 'pg\_%' OR account LIKE 'quillary\_%'
       OR account = 'postgres' THEN
        PERFORM cloud.raise('QI000', 'invalid account name', account);
    END IF;
    IF EXISTS (SELECT 1 FROM cloud.accounts WHERE name = account) THEN
        RETURN false;
    END IF;
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = account) THEN
        EXECUTE format('CREATE ROLE %I LOGIN NOSUPERUSER NOCREATEDB NOCREATEROLE NOBYPASSRLS NOREPLICATION PASSWORD %L',
                       account, password);
    END IF;
    EXECUTE format('GRANT quillary_account TO %I', account);
    INSERT INTO cloud.accounts (name) VALUES (account);
    RETURN true;
END
$$;
REVOKE EXECUTE ON FUNCTION cloud.admin_create_account(text, text) FROM PUBLIC;

GRANT EXECUTE ON FUNCTION
    cloud.schema_version(), cloud.account_status(), cloud.save_zones(text[]),
    cloud.delete_zones(smallint, text[], text[]), cloud.fetch_zones(smallint),
    cloud.modify_records(smallint, jsonb, jsonb), cloud.fetch_records(smallint, jsonb, text[]),
    cloud.query_records(smallint, text, text, text, text[], text, boolean, integer, jsonb, bigint, text),
    cloud.zone_changes(smallint, text, text, bigint, bigint, integer),
    cloud.database_changes(smallint, bigint, integer),
    cloud.share_participants(smallint, text, text), cloud.share_set_participant(text, text, smallint),
    cloud.share_remove_participant(text, text), cloud.share_accept(text), cloud.share_leave(text, text),
    cloud.share_metadata(text)
TO quillary_account;

INSERT INTO cloud.schema_migrations (version) VALUES (1);
