-- The object store: byte objects under paths in buckets, each with a little metadata and the
-- anonymous identity that wrote it.
--
-- Any cloud login may read an object whose path it knows; there is no listing. Writing and
-- deleting need an identity: an id the server draws and a secret the client draws, of which the
-- server keeps only a SHA-256 digest (the secret is 32 random bytes, so a slow hash adds
-- nothing). An identity writes over and deletes only its own objects. Objects above 10 MiB are
-- refused.
--
-- Error codes as in 0001, and:
--   QU000  sign-in failed (the secret is not the identity's)
--   QU001  no identity with that id (the server was set up afresh): the client makes a new one
--   QP000  the object belongs to another identity
--   QN000  no object at the path
--   QL000  the object is larger than the limit (on write) or than the reader's limit
--   QI000  an invalid bucket, path, metadata or secret

CREATE SCHEMA objectstore AUTHORIZATION quillary_admin;
GRANT USAGE ON SCHEMA objectstore TO quillary_account;

SET ROLE quillary_admin;
SET search_path = objectstore, pg_temp;
ALTER DEFAULT PRIVILEGES FOR ROLE quillary_admin IN SCHEMA objectstore
    REVOKE EXECUTE ON FUNCTIONS FROM PUBLIC;

CREATE TABLE objectstore.identities (
    id uuid PRIMARY KEY DEFAULT gen_random_uuid(),
    secret_digest bytea NOT NULL CHECK (octet_length(secret_digest) = 32),
    created_at timestamptz NOT NULL DEFAULT now(),
    created_by text NOT NULL
);

CREATE TABLE objectstore.objects (
    bucket text NOT NULL,
    path text NOT NULL,
    data bytea NOT NULL CHECK (octet_length(data) <= 10485760),
    metadata jsonb NOT NULL,
    owner uuid NOT NULL REFERENCES objectstore.identities (id) ON DELETE CASCADE,
    updated_at timestamptz NOT NULL DEFAULT now(),
    PRIMARY KEY (bucket, path)
);

ALTER TABLE objectstore.identities ENABLE ROW LEVEL SECURITY;
ALTER TABLE objectstore.objects ENABLE ROW LEVEL SECURITY;

------------------------------------------------------------------------------------------------
-- Helpers (not callable by accounts)

CREATE FUNCTION objectstore.check_location(b text, p text) RETURNS void
LANGUAGE plpgsql IMMUTABLE SET search_path = objectstore, pg_temp AS $$
BEGIN
    IF b IS NULL OR b !~ '^[a-z0-9][a-z0-9._-]{2,62}$' THEN
        PERFORM cloud.raise('QI000', 'invalid bucket name');
    END IF;
    -- Segments of letters, digits, ".", "_" and "-", none of them "." or "..".
    IF p IS NULL OR octet_length(p) > 1024 OR p !~ '^[A-Za-z0-9._-]+(/[A-Za-z0-9._-]+)*$'
       OR p ~ '(^|/)\.{1,2}(/|$)' THEN
        PERFORM cloud.raise('QI000', 'invalid object path');
    END IF;
END
$$;

-- The identity of an id and secret. An unknown id is told apart from a wrong secret: ids are
-- random, so knowing that one exists gives nothing away.
CREATE FUNCTION objectstore.identity_of(identity text, secret text) RETURNS uuid
LANGUAGE plpgsql STABLE SET search_path = objectstore, pg_temp AS $$
DECLARE
    digest bytea;
BEGIN
    IF identity IS NULL OR identity !~ '^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$' THEN
        PERFORM cloud.raise('QU001', 'unknown identity');
    END IF;
    SELECT i.secret_digest INTO digest FROM objectstore.identities i WHERE i.id = identity::uuid;
    IF NOT FOUND THEN
        PERFORM cloud.raise('QU001', 'unknown identity');
    END IF;
    IF secret IS NULL OR digest <> sha256(convert_to(secret, 'UTF8')) THEN
        PERFORM cloud.raise('QU000', 'sign-in failed');
    END IF;
    RETURN identity::uuid;
END
$$;

------------------------------------------------------------------------------------------------
-- What an account may call

-- A new anonymous identity for a secret the client drew (64 hexadecimal digits); answers its id.
CREATE FUNCTION objectstore.create_identity(secret text) RETURNS text
LANGUAGE plpgsql SECURITY DEFINER SET search_path = objectstore, pg_temp AS $$
DECLARE
    made uuid;
BEGIN
    IF secret IS NULL OR secret !~ '^[0-9a-f]{64}$' THEN
        PERFORM cloud.raise('QI000', 'a secret is 64 hexadecimal digits');
    END IF;
    INSERT INTO objectstore.identities (secret_digest, created_by)
    VALUES (sha256(convert_to(secret, 'UTF8')), session_user)
    RETURNING id INTO made;
    RETURN made::text;
END
$$;

-- Checks an identity; answers its id.
CREATE FUNCTION objectstore.sign_in(identity text, secret text) RETURNS text
LANGUAGE sql STABLE SECURITY DEFINER SET search_path = objectstore, pg_temp AS $$
    SELECT objectstore.identity_of(identity, secret)::text
$$;

-- Writes an object, or replaces one of the same identity. The metadata is an object of at most
-- 32 strings; its "owner" is always the writing identity.
CREATE FUNCTION objectstore.put_object(identity text, secret text, b text, p text, content bytea,
                                       meta jsonb)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = objectstore, pg_temp AS $$
DECLARE
    who uuid := objectstore.identity_of(identity, secret);
    holder uuid;
BEGIN
    PERFORM objectstore.check_location(b, p);
    IF content IS NULL OR octet_length(content) > 10485760 THEN
        PERFORM cloud.raise('QL000', 'object too large', 'at most 10485760 bytes');
    END IF;
    IF jsonb_typeof(meta) IS DISTINCT FROM 'object'
       OR (SELECT count(*) FROM jsonb_each(meta)) > 32
       OR EXISTS (SELECT 1 FROM jsonb_each(meta) e(k, v)
                  WHERE k !~ '^[A-Za-z0-9_-]{1,64}$' OR jsonb_typeof(v) <> 'string'
                     OR length(v #>> '{}') > 1024) THEN
        PERFORM cloud.raise('QI000', 'invalid object metadata');
    END IF;
    meta := meta || jsonb_build_object('owner', who::text);
    SELECT o.owner INTO holder FROM objectstore.objects o WHERE o.bucket = b AND o.path = p
    FOR UPDATE;
    IF NOT FOUND THEN
        INSERT INTO objectstore.objects (bucket, path, data, metadata, owner)
        VALUES (b, p, content, meta, who)
        ON CONFLICT (bucket, path) DO NOTHING;
        IF NOT FOUND THEN
            PERFORM cloud.raise('QP000', 'the object belongs to another identity');
        END IF;
    ELSIF holder <> who THEN
        PERFORM cloud.raise('QP000', 'the object belongs to another identity');
    ELSE
        UPDATE objectstore.objects SET data = content, metadata = meta, updated_at = now()
        WHERE bucket = b AND path = p;
    END IF;
END
$$;

-- An object's bytes, refused when larger than the reader's limit; needs no identity.
CREATE FUNCTION objectstore.get_object(b text, p text, max_size bigint) RETURNS bytea
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = objectstore, pg_temp AS $$
DECLARE
    size integer;
    content bytea;
BEGIN
    PERFORM objectstore.check_location(b, p);
    SELECT octet_length(o.data) INTO size FROM objectstore.objects o
    WHERE o.bucket = b AND o.path = p;
    IF NOT FOUND THEN
        PERFORM cloud.raise('QN000', 'object not found');
    END IF;
    IF max_size IS NULL OR size > max_size THEN
        PERFORM cloud.raise('QL000', 'object larger than the limit', size::text);
    END IF;
    SELECT o.data INTO content FROM objectstore.objects o WHERE o.bucket = b AND o.path = p;
    RETURN content;
END
$$;

-- An object's metadata; needs no identity.
CREATE FUNCTION objectstore.object_metadata(b text, p text) RETURNS jsonb
LANGUAGE plpgsql STABLE SECURITY DEFINER SET search_path = objectstore, pg_temp AS $$
DECLARE
    meta jsonb;
BEGIN
    PERFORM objectstore.check_location(b, p);
    SELECT o.metadata INTO meta FROM objectstore.objects o WHERE o.bucket = b AND o.path = p;
    IF NOT FOUND THEN
        PERFORM cloud.raise('QN000', 'object not found');
    END IF;
    RETURN meta;
END
$$;

-- Deletes an object of the identity.
CREATE FUNCTION objectstore.delete_object(identity text, secret text, b text, p text)
RETURNS void
LANGUAGE plpgsql SECURITY DEFINER SET search_path = objectstore, pg_temp AS $$
DECLARE
    who uuid := objectstore.identity_of(identity, secret);
    holder uuid;
BEGIN
    PERFORM objectstore.check_location(b, p);
    SELECT o.owner INTO holder FROM objectstore.objects o WHERE o.bucket = b AND o.path = p
    FOR UPDATE;
    IF NOT FOUND THEN
        PERFORM cloud.raise('QN000', 'object not found');
    END IF;
    IF holder <> who THEN
        PERFORM cloud.raise('QP000', 'the object belongs to another identity');
    END IF;
    DELETE FROM objectstore.objects WHERE bucket = b AND path = p;
END
$$;

RESET ROLE;

GRANT EXECUTE ON FUNCTION
    objectstore.create_identity(text), objectstore.sign_in(text, text),
    objectstore.put_object(text, text, text, text, bytea, jsonb),
    objectstore.get_object(text, text, bigint), objectstore.object_metadata(text, text),
    objectstore.delete_object(text, text, text, text)
TO quillary_account;

INSERT INTO cloud.schema_migrations (version) VALUES (2);
