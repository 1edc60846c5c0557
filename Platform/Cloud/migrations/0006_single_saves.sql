-- One save into a zone of the account's own, the app's usual write, is a call of its own. Its
-- values come as parameters and its answer as one text ("<change tag> <modified ms>"), so the
-- server neither reads the save out of a batch nor makes a set of rows for the answer: about a
-- fifth of the save's time on the server. What it stores, refuses and notifies is what
-- modify_records does for a batch of that one save; a save these checks do not serve (an account
-- not served, a zone not its own or unknown, an unsound item) goes to modify_records_stepwise
-- before anything is written, which tells every refusal.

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

RESET ROLE;

INSERT INTO cloud.schema_migrations (version) VALUES (6);
