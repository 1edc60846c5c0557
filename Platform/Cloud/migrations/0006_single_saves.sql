-- One save into a zone of the account's own, the app's usual write, is a call of its own. Its
-- values come as parameters and its answer as one text ("<change tag> <modified ms>"), so the
-- server neither reads the save out of a batch nor makes a set of rows for the answer: about a
-- fifth of the save's time on the server. It stores, refuses and notifies what modify_records
-- did for a batch of that one save, and such a batch now goes to it, so one function serves both.
-- A save its checks do not serve (an account not served, a zone not its own or unknown, an
-- unsound item) goes to modify_records_stepwise before anything is written, which tells every
-- refusal.

SET ROLE quillary_admin;
SET search_path = cloud, pg_temp;

CREATE FUNCTION cloud.save_record(zname text, rname text, rtype text, expect text,
                                  force boolean, rfields jsonb)
RETURNS text
LANGUAGE plpgsql SECURITY DEFINER
-- Its statements are index lookups whatever the values: plan them once per session.
SET search_path = cloud, pg_temp SET plan_cache_mode = force_generic_plan AS $$
DECLARE
    who text := session_user;
    z bigint;
    n bigint;
    channel text;
    shared boolean;
    tag text;
    done boolean := false;
    stored_type text;
    stored_tag text;
    now_ms bigint;
    now_at timestamptz;
    answer text;
BEGIN
    force := coalesce(force, false);
    IF zname IS NOT NULL
       AND length(rname) BETWEEN 1 AND 255 AND rname !~ '[\x01-\x1f\x7f-\x9f]'
       AND length(rtype) <= 255 AND rtype ~ '^[A-Za-z_][A-Za-z0-9_.]*$' AND rtype <> 'cloudkit.share'
       AND jsonb_typeof(rfields) = 'object'
       AND octet_length(rfields::text) <= 1048576 THEN
        -- Served and its own: the zone locked, its change number and whether others read it.
        UPDATE cloud.zones zo SET counter = zo.counter + 1
        FROM cloud.accounts a
        WHERE a.name = who AND a.status = 1 AND zo.owner = who AND zo.name = zname
        RETURNING zo.id, zo.counter, a.channel,
                  EXISTS (SELECT 1 FROM cloud.participants p
                          WHERE p.zone_id = zo.id AND p.acceptance = 2)
        INTO z, n, channel, shared;
        IF FOUND THEN
            tag := replace(gen_random_uuid()::text, '-', '');
            now_ms := (extract(epoch FROM clock_timestamp()) * 1000)::bigint;
            now_at := to_timestamp(now_ms / 1000.0);
            -- The zone is locked: nobody else saves or deletes its records meanwhile. A save that
            -- names the stored change tag (or overwrites) updates; one that names none inserts,
            -- and the record's tombstone goes (a stored record has none). The keys of the fields
            -- are checked by the write.
            IF force OR expect IS NOT NULL THEN
                UPDATE cloud.records r
                SET fields = rfields, change_tag = tag, seq = n, modified_at = now_at,
                    modified_by = who
                WHERE r.zone_id = z AND r.name = rname AND r.type = rtype
                  AND (force OR r.change_tag = expect)
                  AND NOT EXISTS (SELECT 1 FROM jsonb_each(rfields) f(k, x)
                                  WHERE length(k) > 255 OR k !~ '^[A-Za-z_][A-Za-z0-9_]*$'
                                     OR jsonb_typeof(x) <> 'array' OR jsonb_array_length(x) <> 2
                                     OR x ->> 0 NOT IN ('s', 'z', 'i', 'd', 'b', 't', 'y'));
                done := FOUND;
            END IF;
            IF NOT done AND (force OR expect IS NULL) THEN
                INSERT INTO cloud.records (zone_id, name, type, fields, change_tag, seq,
                                           modified_at, modified_by)
                SELECT z, rname, rtype, rfields, tag, n, now_at, who
                WHERE NOT EXISTS (SELECT 1 FROM jsonb_each(rfields) f(k, x)
                                  WHERE length(k) > 255 OR k !~ '^[A-Za-z_][A-Za-z0-9_]*$'
                                     OR jsonb_typeof(x) <> 'array' OR jsonb_array_length(x) <> 2
                                     OR x ->> 0 NOT IN ('s', 'z', 'i', 'd', 'b', 't', 'y'))
                ON CONFLICT (zone_id, name) DO NOTHING;
                done := FOUND;
                IF done THEN
                    DELETE FROM cloud.tombstones t WHERE t.zone_id = z AND t.name = rname;
                END IF;
            END IF;
            IF NOT done THEN
                -- Refused as a batch of this one save is; the transaction rolls back the count.
                PERFORM cloud.check_fields(rfields);
                SELECT r.type, r.change_tag INTO stored_type, stored_tag
                FROM cloud.records r WHERE r.zone_id = z AND r.name = rname;
                IF stored_type <> rtype THEN
                    PERFORM cloud.raise('QI000', 'a record keeps its type', '0');
                END IF;
                PERFORM cloud.raise('QC000', 'server record changed', '0 ' || coalesce(stored_tag, ''));
            END IF;
            -- What notify_zone tells, which also tells the participants of a shared zone.
            IF shared THEN
                PERFORM cloud.notify_zone(z);
            ELSE
                PERFORM pg_notify(channel, jsonb_build_object('kind', 'zone', 'scope', 0,
                                                              'owner', who, 'zone', zname)::text);
            END IF;
            RETURN tag || ' ' || now_ms;
        END IF;
    END IF;
    SELECT s.change_tag || ' ' || s.modified_ms INTO answer
    FROM cloud.modify_records_stepwise(
        0::smallint,
        jsonb_build_array(jsonb_build_object('zone', zname, 'owner', '', 'name', rname,
                                             'type', rtype, 'expect', expect, 'force', force,
                                             'fields', rfields)),
        '[]'::jsonb) s;
    RETURN answer;
END
$$;

GRANT EXECUTE ON FUNCTION cloud.save_record(text, text, text, text, boolean, jsonb)
TO quillary_account;

-- modify_records of version 4, a batch of one save into a zone of the account's own handed to
-- save_record.
CREATE OR REPLACE FUNCTION cloud.modify_records(scope smallint, saves jsonb, deletes jsonb)
RETURNS TABLE (change_tag text, modified_ms bigint)
LANGUAGE plpgsql SECURITY DEFINER
-- Its statements are index lookups whatever the values: plan them once per session.
SET search_path = cloud, pg_temp SET plan_cache_mode = force_generic_plan AS $$
DECLARE
    who text := session_user;
    items integer;
    item jsonb;
    zowner text;
    zname text;
    z bigint;
    n bigint;
    readers bigint;
    tags text[];
    failed integer;
    stored_type text;
    stored_tag text;
    now_ms bigint;
    now_at timestamptz;
BEGIN
    IF jsonb_typeof(saves) = 'array' AND (deletes IS NULL OR deletes = '[]'::jsonb) THEN
        items := jsonb_array_length(saves);
        item := saves -> 0;
        zowner := coalesce(nullif(item ->> 'owner', ''), who);
        zname := item ->> 'zone';
    END IF;

    IF items = 1 AND scope = 0 AND zowner = who
       AND coalesce(jsonb_typeof(item -> 'force'), 'null') IN ('boolean', 'null') THEN
        -- One save into a zone of the account's own, as save_record stores it.
        RETURN QUERY
            SELECT split_part(a, ' ', 1), split_part(a, ' ', 2)::bigint
            FROM cloud.save_record(zname, item ->> 'name', item ->> 'type', item ->> 'expect',
                                   (item ->> 'force')::boolean, item -> 'fields') a;
        RETURN;
    ELSIF items > 0 THEN
        -- Served, writable, sound: then the zone is locked and numbers its changes, and its
        -- readers are told (when the transaction commits). Lengths apart from the patterns: a
        -- bounded repetition makes a pattern slow.
        UPDATE cloud.zones zo SET counter = zo.counter + items
        WHERE zo.owner = zowner AND zo.name = zname
          AND CASE WHEN scope = 0 THEN zo.owner = who
                   WHEN scope = 1 THEN zo.owner <> who
                        AND EXISTS (SELECT 1 FROM cloud.participants p
                                    WHERE p.zone_id = zo.id AND p.account = who AND p.acceptance = 2
                                      AND p.permission = 3)
                   ELSE false END
          AND EXISTS (SELECT 1 FROM cloud.accounts a WHERE a.name = who AND a.status = 1)
          AND (SELECT count(*) FILTER (
                          WHERE e.v ->> 'zone' = zname
                            AND coalesce(nullif(e.v ->> 'owner', ''), who) = zowner
                            AND length(e.v ->> 'name') BETWEEN 1 AND 255
                            AND (e.v ->> 'name') !~ '[\x01-\x1f\x7f-\x9f]'
                            AND length(e.v ->> 'type') <= 255
                            AND (e.v ->> 'type') ~ '^[A-Za-z_][A-Za-z0-9_.]*$'
                            AND (e.v ->> 'type') <> 'cloudkit.share'
                            AND coalesce(jsonb_typeof(e.v -> 'force'), 'null') IN ('boolean', 'null')
                            AND CASE WHEN jsonb_typeof(e.v -> 'fields') = 'object'
                                     THEN octet_length((e.v -> 'fields')::text) <= 1048576
                                          AND NOT EXISTS (
                                              SELECT 1 FROM jsonb_each(e.v -> 'fields') f(k, x)
                                              WHERE length(k) > 255 OR k !~ '^[A-Za-z_][A-Za-z0-9_]*$'
                                                 OR jsonb_typeof(x) <> 'array' OR jsonb_array_length(x) <> 2
                                                 OR x ->> 0 NOT IN ('s', 'z', 'i', 'd', 'b', 't', 'y'))
                                     ELSE false END) = items
                         AND count(DISTINCT e.v ->> 'name') = items
               FROM jsonb_array_elements(saves) e(v))
        RETURNING zo.id, zo.counter - items,
                  (SELECT count(pg_notify(a.channel,
                                          jsonb_build_object('kind', 'zone', 'scope', r.scope,
                                                             'owner', zo.owner, 'zone', zo.name)::text))
                   FROM (SELECT zo.owner AS account, 0 AS scope
                         UNION ALL
                         SELECT p.account, 1 FROM cloud.participants p
                         WHERE p.zone_id = zo.id AND p.acceptance = 2) r
                   JOIN cloud.accounts a ON a.name = r.account)
        INTO z, n, readers;
        IF FOUND THEN
            now_ms := (extract(epoch FROM clock_timestamp()) * 1000)::bigint;
            now_at := to_timestamp(now_ms / 1000.0);
            -- As for one save above, every item with the number after the one before.
            WITH i AS MATERIALIZED (
                SELECT e.ord::integer AS ord, e.v ->> 'name' AS name, e.v ->> 'type' AS type,
                       e.v -> 'fields' AS fields, e.v ->> 'expect' AS expect,
                       coalesce((e.v ->> 'force')::boolean, false) AS force,
                       replace(gen_random_uuid()::text, '-', '') AS tag
                FROM jsonb_array_elements(saves) WITH ORDINALITY e(v, ord)),
            u AS (
                UPDATE cloud.records r
                SET fields = i.fields, change_tag = i.tag, seq = n + i.ord, modified_at = now_at,
                    modified_by = who
                FROM i
                WHERE r.zone_id = z AND r.name = i.name AND r.type = i.type
                  AND (i.force OR r.change_tag = i.expect)
                RETURNING i.ord),
            w AS (
                INSERT INTO cloud.records (zone_id, name, type, fields, change_tag, seq, modified_at,
                                           modified_by)
                SELECT z, i.name, i.type, i.fields, i.tag, n + i.ord, now_at, who
                FROM i WHERE i.force OR i.expect IS NULL
                ON CONFLICT (zone_id, name) DO NOTHING
                RETURNING name),
            t AS (
                DELETE FROM cloud.tombstones t USING w WHERE t.zone_id = z AND t.name = w.name)
            SELECT array_agg(i.tag ORDER BY i.ord), min(i.ord) FILTER (WHERE u.ord IS NULL AND w.name IS NULL)
            INTO tags, failed
            FROM i LEFT JOIN u ON u.ord = i.ord LEFT JOIN w ON w.name = i.name;
            IF failed IS NOT NULL THEN
                -- The first save not written is refused as every save is, item by item.
                SELECT r.type, r.change_tag INTO stored_type, stored_tag
                FROM cloud.records r WHERE r.zone_id = z AND r.name = saves -> (failed - 1) ->> 'name';
                IF stored_type <> saves -> (failed - 1) ->> 'type' THEN
                    PERFORM cloud.raise('QI000', 'a record keeps its type', (failed - 1)::text);
                END IF;
                PERFORM cloud.raise('QC000', 'server record changed',
                                    (failed - 1)::text || ' ' || coalesce(stored_tag, ''));
            END IF;
            RETURN QUERY SELECT s.tag, now_ms FROM unnest(tags) WITH ORDINALITY s(tag, k) ORDER BY s.k;
            RETURN;
        END IF;
    END IF;
    RETURN QUERY SELECT * FROM cloud.modify_records_stepwise(scope, saves, deletes);
END
$$;

RESET ROLE;

INSERT INTO cloud.schema_migrations (version) VALUES (6);
